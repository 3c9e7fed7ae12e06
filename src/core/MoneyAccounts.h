#pragma once
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Connection;
struct sqlite3;

// Where the money is: a checking or savings account, cash, a card. Each is a row of the book's
// Savings table (its code, name, number and opening balance); what the book has no column for
// (its kind, whether it is closed) is kept in a table of the program's own under the same code.
//
// Every entry belongs to one money account, named by its number in the entry; an entry whose
// number is empty or names no account belongs to the first money account (the lowest code).
enum class MoneyAccountKind { Bank, Savings, Cash, Card };

struct MoneyAccount {
    qint64 code = 0;
    QString name, number;
    Money opening; // counted before the account's first entry
    MoneyAccountKind kind = MoneyAccountKind::Bank;
    bool closed = false;
};

struct MoneyAccountBalance {
    MoneyAccount account;
    Money balance;
};

namespace MoneyAccounts {
// The program's own table of what the book has no column for.
inline constexpr const char *kOwnTable = "tillbook_money_accounts";

QString kindName(MoneyAccountKind kind);         // "Bank", "Savings", "Cash", "Card"
MoneyAccountKind kindNamed(const QString &name); // Bank for what is no kind's name
QList<MoneyAccountKind> kinds();

// Every money account, the first first (by code). A book that has none yet (one opened only for
// reading, from before money accounts) reads as one "Main account" of code 0, so that every figure
// still has its account.
QList<MoneyAccount> all(sqlite3 *db);
std::optional<MoneyAccount> withNumber(const QList<MoneyAccount> &accounts, const QString &number);
// The account as a list or a report's heading names it: its name, and its number when it has one.
QString title(const MoneyAccount &account);
std::optional<MoneyAccount> withCode(const QList<MoneyAccount> &accounts, qint64 code);
// The account an entry of that number belongs to, as sqlAccountOf says.
MoneyAccount ofEntry(const QList<MoneyAccount> &accounts, const QString &number);
// The opening balances of every account together: what the whole ledger's running sum starts from.
Money openings(const QList<MoneyAccount> &accounts);

// The SQL expression of the code of the money account that an entry belongs to, from the
// accounts as read by all(); numberColumn is the entry's Flx_SavingsAccNr.
QString sqlAccountOf(const QList<MoneyAccount> &accounts, const QString &numberColumn);
// The SQL condition that an entry belongs to the account of that code.
QString sqlBelongsTo(const QList<MoneyAccount> &accounts, qint64 code, const QString &numberColumn);

// Each account's balance at the end of the day (its opening balance and every entry due on or
// before it, entries without a due date among them), in the order of all().
QList<MoneyAccountBalance> balancesOn(Connection &db, const QDate &day);
// Makes the program's own index of the entries by money account number and due date, holding each
// amount in cents, from which balancesOn reads alone (the book's tables are never changed); a step
// of the book's upgrade.
void ensureIndex(Connection &db);

// For a book without money accounts: the first one, named after the bank of Company Setup
// ("Main account" when it names none), with its account number, opening balance 0, so that every
// balance stays as it was. Inside the caller's transaction.
void addFirst(Connection &db);
// Adds the account (its code drawn from the counter) inside the caller's transaction; its code.
qint64 add(Connection &db, const MoneyAccount &account);
}
