#pragma once
#include "core/Money.h"
#include "core/MoneyAccounts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Connection;
class Table;

// Where the money stands on a day and what falls due: the balance of each money account, the
// month's money in and out (a transfer between money accounts is neither), and the unpaid entries
// that are overdue or due soon, split into money to pay and to receive.
// An entry is unpaid while it has no paid date; an amount below zero is money to pay. An entry
// whose stored amount counts as none (another program's text, or beyond the largest) is still due,
// and listed apart.
struct DueEntry {
    qint64 code = 0;
    QDate due;
    QString vendor, account, invoice;
    Money amount;
    QString mark; // in the place of an amount that counts as none: "unreadable", "out of range"

    QString amountText() const { return mark.isEmpty() ? amount.text() : mark; }
};

struct DueList {
    QString title;                                            // "Overdue", "Due in the next 7 days", ...
    QList<DueEntry> toPay, toReceive, noAmount;               // the earliest first, as many as asked for
    qint64 payCount = 0, receiveCount = 0, noAmountCount = 0; // all of them
    Money payTotal, receiveTotal;

    qint64 count() const { return payCount + receiveCount + noAmountCount; }
    qint64 shownCount() const { return toPay.size() + toReceive.size() + noAmount.size(); }
};

struct DueSummary {
    QDate today;
    std::optional<Money> balance; // the running balance after the last entry due today or before
    // each money account's balance at the end of today, opening balance included, in the order of
    // the accounts; a closed account with nothing in it is left out
    QList<MoneyAccountBalance> accounts;
    Money total; // of every money account
    Money inThisMonth, outThisMonth, inLastMonth, outLastMonth;
    QList<DueList> lists; // overdue; due within 7 days; due after that within the days asked for

    // Read from the ledger's file (the table itself is not moved): lists of entries due up to
    // days ahead, at most shown lines on each side of each list.
    static DueSummary of(Table &ledger, const QDate &today, int days = 30, int shown = 10);
    // Makes the program's own index of the unpaid entries by due date, which keeps the lists
    // quick on a large ledger (the book's tables are never changed); a step of the book's upgrade.
    static void ensureIndex(Connection &db);
    // The SQL condition that the entry of that paid-date column is unpaid: no paid date, whatever
    // blanks are stored in its place.
    static QString sqlUnpaid(const QString &paidDateColumn);
    bool anyOverdue() const { return lists[0].count() > 0; }
};
