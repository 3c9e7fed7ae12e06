#pragma once
// A small ledger whose entries differ in every criterion a search takes, and the search worked out
// again in C++ over the fixture, letter by letter, to hold the SQL against.
#include "TestBook.h"
#include "core/EntryFilter.h"

#include <QDate>
#include <QList>
#include <QString>

struct FixtureEntry {
    qint64 code;
    QString due; // as stored
    qint64 cents;
    qint64 vendorCode;
    QString vendor;
    qint64 accountCode;
    QString account;
    QString moneyNumber; // "222" is the second money account; "" and "999" are the first
    QString notes, invoice;
    QString paid; // as stored: "" or blanks are no paid date
    int status;
};

inline const QList<FixtureEntry> kFixtureEntries{
    {1, "2026-01-05", -4000, 11, "Ace", 22, "Grocery", "", "weekly food", "A-1", "2026-01-05", 3},
    {2, "2026-01-20", 4000, 12, "Ace", 21, "Rent", "", "Refund_of 10%", "", "", 0},
    {3, "2026-02-01", -80000, 13, "Oak 100% Pure", 21, "Rent", "222", "proof", "INV-77", "2026-02-02", 1},
    {4, "2026-02-01 12:30:00", -1234, 13, "Oak 100% Pure", 23, "Grocery", "999", "with time", "", "", 0},
    {5, "2026-03-15", -4001, 11, "Ace", 22, "Grocery", "222", "food again", "", "  ", 3},
    {6, "2026-03-31", 150000, 14, "Salary Inc", 24, "Salary", "", "March SALARY", "", "2026-03-31", 2},
    {7, "2026-04-01", -999, 15, "100X Pure", 22, "Grocery", "", "ace of spades", "inv-8", "", 0},
};
inline constexpr qint64 kSecondMoneyAccount = 2;

Q_DECLARE_METATYPE(EntryFilter)

// A filter set by the function, for a row of cases.
inline EntryFilter filter(void (*set)(EntryFilter &))
{
    EntryFilter f;
    set(f);
    return f;
}

// The fixture's entries, vendors, accounts and a second money account, in the book.
inline void addFixtureEntries(TestBook &book)
{
    QStringList statements{QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, "
                                          "Sav_SavingsAmount) VALUES (%1, 'Savings', '222', 0)")
                               .arg(kSecondMoneyAccount),
                           QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (11, 'Ace'), (12, 'Ace'), "
                                          "(13, 'Oak 100% Pure'), (14, 'Salary Inc'), (15, '100X Pure')"),
                           QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC) VALUES (21, 'Rent', 'D'), "
                                          "(22, 'Grocery', 'D'), (23, 'Grocery', 'D'), (24, 'Salary', 'C')")};
    for (const FixtureEntry &e : kFixtureEntries)
        statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor, Flx_DestinatarioCodigo, "
                                     "Flx_Destinatario, Flx_AccCodigo, Flx_AccName, Flx_SavingsAccNr, Flx_Obs, "
                                     "Flx_Documento, Flx_DataPagto, Flx_Status, Flx_Mes) VALUES "
                                     "(%1, '%2', %3, %4, '%5', %6, '%7', '%8', '%9', '%10', '%11', %12, '%13')")
                          .arg(e.code)
                          .arg(e.due)
                          .arg(double(e.cents) / 100.0, 0, 'f', 2)
                          .arg(e.vendorCode)
                          .arg(e.vendor)
                          .arg(e.accountCode)
                          .arg(e.account, e.moneyNumber, e.notes, e.invoice, e.paid)
                          .arg(e.status)
                          .arg(e.due.mid(5, 2));
    book.sql(statements);
}

// The filter worked out over one fixture entry, with the first money account's code.
inline bool fixtureMatches(const FixtureEntry &e, const EntryFilter &f, qint64 firstMoneyAccount)
{
    const QDate due = QDate::fromString(e.due.left(10), Qt::ISODate);
    const qint64 size = std::abs(e.cents);
    const bool paid = !e.paid.trimmed().isEmpty();
    const auto has = [](const QString &in, const QString &part) { return in.contains(part, Qt::CaseInsensitive); };
    const qint64 moneyAccount = e.moneyNumber == QLatin1String("222") ? kSecondMoneyAccount : firstMoneyAccount;
    return (!f.from.isValid() || due >= f.from) && (!f.to.isValid() || due <= f.to) && (!f.amountCents || size == *f.amountCents)
           && (!f.leastCents || size >= *f.leastCents) && (!f.mostCents || size <= *f.mostCents)
           && (f.vendorCodes.isEmpty() || f.vendorCodes.contains(e.vendorCode)) && has(e.vendor, f.vendorName)
           && (f.accountCodes.isEmpty() || f.accountCodes.contains(e.accountCode)) && has(e.account, f.accountName)
           && (!f.moneyAccount || *f.moneyAccount == moneyAccount) && (has(e.notes, f.text) || has(e.invoice, f.text))
           && (f.state == EntryFilter::State::Any || (f.state == EntryFilter::State::Unpaid && !paid)
               || (f.state == EntryFilter::State::Paid && paid)
               || (f.state == EntryFilter::State::Reconciled && paid && e.status == 3));
}

// The codes of the fixture's entries the filter takes, in the given order of codes.
inline QList<qint64> fixtureFound(const EntryFilter &f, qint64 firstMoneyAccount,
                                  const QList<qint64> &order = {1, 2, 3, 4, 5, 6, 7})
{
    QList<qint64> found;
    for (const qint64 code : order)
        if (fixtureMatches(kFixtureEntries[code - 1], f, firstMoneyAccount))
            found << code;
    return found;
}
