#pragma once
// A book to reconcile: Checking (number 111, the first money account, opening 1,000.00) and
// Savings (222, opening 500.00), with entries in every state around the statement of 01/31/2027.
// Checking's entries up to that day not yet reconciled, by bank date (the paid date, else the due
// date): 1 cleared, 2 paid, 3 due (no number: the first account's), 8 cleared (a number no account
// has: the first account's), 9 paid by another program (no status, a paid date before its due date).
// Left out of it: 4 (due before, paid after the day), 5 (after the day), 6 (Savings'), and 7, which
// the reconciliation of 12/31/2026 counted.
#include <QStringList>

inline const QStringList kReconcileBook{
    "UPDATE Savings SET Sav_SavingsAccName = 'Checking', Sav_SavingsAccNr = '111', Sav_SavingsAmount = 1000.0",
    "INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) VALUES (1001, 'Savings', '222', "
    "500.0)",
    "UPDATE Informativo SET Inf_Fluxo = 9, Inf_Banco = 1001",
    "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Valor, Flx_SavingsAccNr, Flx_Destinatario, Flx_AccName, "
    "Flx_Status) VALUES "
    "(1, '2027-01-05', '2027-01-05', -100.0, '111', 'Power', 'Utilities', 2), "
    "(2, '2027-01-10', '2027-01-10', -25.5, '111', 'Grocer', 'Grocery', 1), "
    "(3, '2027-01-12', NULL, 500.0, '', 'Acme', 'Salary', NULL), "
    "(4, '2027-01-20', '2027-02-02', -10.0, '111', 'Phone', 'Utilities', 1), "
    "(5, '2027-02-03', NULL, -7.0, '111', 'Cafe', 'Grocery', NULL), "
    "(6, '2027-01-15', '2027-01-15', -30.0, '222', 'Bank', 'Fees', 2), "
    "(7, '2026-12-20', '2026-12-20', -50.0, '111', 'Rent', 'Mortgage', 3), "
    "(8, '2027-01-25', '2027-01-25', 12.34, '999', 'Refund', 'Grocery', 2), "
    "(9, '2027-02-10', '2027-01-28', -1.0, '111', 'Tax', 'Fees', NULL)",
    "INSERT INTO tillbook_reconciliations VALUES ((SELECT Sav_Code FROM Savings WHERE Sav_SavingsAccNr = '111'), "
    "'2026-12-31', 95000, '2027-01-02T10:00:00')",
};

// The closing balance of Checking's statement of 01/31/2027 when the bank has entries 1, 2 and 8:
// 1,000.00 - 50.00 - 100.00 - 25.50 + 12.34.
inline constexpr qint64 kAgreeingCents = 83684;
