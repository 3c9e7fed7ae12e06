#pragma once
#include "core/MoneyAccounts.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class Query;
class Table;
struct sqlite3;

// What a person remembers of an entry, to find it again: when it was due, how much it was, who it
// was for, on which account and money account, a word of its notes or invoice number, and whether
// it is paid. Every criterion left empty takes every entry.
struct EntryFilter {
    enum class State { Any, Unpaid, Paid, Reconciled };

    QDate from, to; // the due date, both days included
    // the amount without its sign, in cents (40 finds the expense stored -40.00): one amount, or
    // from the least to the most
    std::optional<qint64> amountCents, leastCents, mostCents;
    QList<qint64> vendorCodes; // any of them
    QString vendorName;        // contained in the entry's vendor name
    QList<qint64> accountCodes;
    QString accountName;
    std::optional<qint64> moneyAccount; // its Sav_Code
    QString text;                       // contained in the notes or the invoice number
    State state = State::Any;

    // The SQL condition over the ledger's columns ("1" when nothing is asked). Codes, cents and the
    // state are written in it as numbers; dates, names and text are bound to the named parameters,
    // so what a person typed never becomes SQL. Names and text match as they are ("%" and "_" are
    // letters), ASCII letters in either case.
    struct Sql {
        QString text;                      // the condition, or the whole statement of select()
        QMap<QString, QString> parameters; // by name, without the ':'
    };
    Sql sql(const QList<MoneyAccount> &accounts) const;
    // The SELECT of those columns of the entries found, in the ledger table's order or its reverse
    // (which the book's index of that order answers without sorting), with its parameters.
    Sql select(const QString &columns, const Table &ledger, bool newestFirst, const QList<MoneyAccount> &accounts) const;
    // The query reads every column of the entries found so, as its rows are reached.
    void prepare(Query &query, const Table &ledger, bool newestFirst, const QList<MoneyAccount> &accounts) const;

    // The LIKE pattern (ESCAPE '\') of a text contained as it is: "%", "_" and "\" are letters.
    static QString likeContaining(const QString &text);

    // How many entries the filter takes.
    qint64 count(sqlite3 *db, const QList<MoneyAccount> &accounts) const;

    // The codes of the accounts or vendors of that name (any case), several where they share it;
    // else of that code when it is one; none when neither.
    static QList<qint64> accountsNamed(sqlite3 *db, const QString &nameOrCode);
    static QList<qint64> vendorsNamed(sqlite3 *db, const QString &nameOrCode);
};
