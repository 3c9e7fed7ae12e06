#pragma once
#include "core/Choices.h"
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The income and expense of each account month by month over whole months, beside the same months
// a year before. Entries count by their due date; money moved between two money accounts is
// neither income nor expense and is left out. Amounts are signed as the ledger stores them: money
// out below zero.
struct MonthByMonthRow {
    qint64 accountCode = 0;
    QString account;
    AccountKind kind = AccountKind::Neither;
    QList<Money> months; // one a month of the range, the first first
    Money total;         // of the range
    Money yearBefore;    // of the same months a year before
};

struct MonthByMonth {
    QDate from, to;      // the first day of the first month, the last day of the last
    QList<QDate> months; // the first day of each month
    // Expenses (payable accounts) first, then income (receivable), then accounts of neither kind,
    // each by name; the accounts with an entry in the range or in the same months a year before.
    QList<MonthByMonthRow> rows;
    QList<Money> monthTotals;
    Money total, yearBefore;
    qint64 entries = 0; // counted in the range

    // The months from the month of from to the month of to, both included, summed in one pass
    // over the ledger's due dates.
    static MonthByMonth of(Connection &db, const QDate &from, const QDate &to);
};
