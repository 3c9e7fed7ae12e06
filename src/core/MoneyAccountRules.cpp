/*
 * Checks a money account against the others in the Savings table, and carries its changes into the
 * entries in Fluxo and into the program's own table. Problems come back as values or as text to
 * show, and nothing is written by the checks. Which entries are an account's is decided in SQL
 * built from the list MoneyAccounts::all reads, so carryToLedger has to run while Savings still
 * holds the old row, and forgetRemoved after the deleted row is gone.
 */
#include "core/MoneyAccountRules.h"

#include "core/Connection.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <algorithm>
#include <sqlite3.h>

namespace {
QString entriesBelong(qint64 count)
{
    return count == 1 ? QStringLiteral("1 entry belongs") : QStringLiteral("%1 entries belong").arg(count);
}

// Values bind in list order, the first to ?1; a placeholder used twice in the SQL still takes one
// value.
void update(Connection &db, const QString &sql, const QVariantList &values)
{
    SqliteStatement statement(db.handle(), sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    statement.step();
}
}

MoneyAccountRules::Problem MoneyAccountRules::problemOf(Connection &db, const MoneyAccount &account)
{
    if (account.name.trimmed().isEmpty())
        return Problem::NoName;
    const QString number = account.number.trimmed();
    // IS NOT leaves out the account's own row, so saving it with its number unchanged doesn't
    // count as taken.
    SqliteStatement others(db.handle(),
                           QStringLiteral("SELECT Sav_Code, Sav_SavingsAccNr FROM Savings WHERE Sav_Code IS NOT ?1"));
    others.bind(1, account.code);
    bool first = true, taken = false;
    while (others.step()) {
        // Stays true only while every other code is higher: with codes 1 and 4 stored, code 1 is
        // first and code 4 is not. With no other account it stays true, so a sole account may go
        // without a number.
        first = first && sqlite3_column_int64(others.get(), 0) > account.code;
        taken = taken || (!number.isEmpty() && SqliteValues::column(others.get(), 1).toString().trimmed() == number);
    }
    if (number.isEmpty() && !first)
        return Problem::NoNumber;
    return taken ? Problem::NumberTaken : Problem::None;
}

QString MoneyAccountRules::refusal(Problem problem, const MoneyAccount &account)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::NoName:
        return QStringLiteral("Please type the money account's name.");
    case Problem::NoNumber:
        return QStringLiteral("Every money account but the first needs its number: entries name their account by it.");
    case Problem::NumberTaken:
        return QStringLiteral("Another money account has the number %1: entries name their account by it, so each "
                              "account needs a number of its own.")
            .arg(account.number.trimmed());
    }
    return {};
}

QString MoneyAccountRules::deleteRefusal(Connection &db, qint64 code)
{
    const QList<MoneyAccount> accounts = MoneyAccounts::all(db.handle());
    const auto account =
        std::find_if(accounts.cbegin(), accounts.cend(), [code](const MoneyAccount &a) { return a.code == code; });
    const QString name = account != accounts.cend() ? account->name : QString();
    if (accounts.size() == 1)
        return QStringLiteral("The money account %1 cannot be deleted: it is the book's only one, and every entry "
                              "belongs to a money account.")
            .arg(name);
    // For the first account this also counts entries whose number is empty or names no account,
    // since the CASE falls to it.
    SqliteStatement count(db.handle(), QStringLiteral("SELECT count(*) FROM Fluxo WHERE %1")
                                           .arg(MoneyAccounts::sqlBelongsTo(accounts, code, LedgerColumn::savingsAccountNumber)));
    const qint64 entries = count.step() ? sqlite3_column_int64(count.get(), 0) : 0;
    // Both texts go into one arg() call, so a "%2" inside the account's name is not filled in.
    if (entries > 0)
        return QStringLiteral("The money account %1 cannot be deleted: %2 to it.").arg(name, entriesBelong(entries));
    return {};
}

bool MoneyAccountRules::carryToLedger(Connection &db, const MoneyAccount &account)
{
    // the accounts as the book holds them before this save decide which entries are the account's
    const QList<MoneyAccount> accounts = MoneyAccounts::all(db.handle());
    const auto stored =
        std::find_if(accounts.cbegin(), accounts.cend(), [&account](const MoneyAccount &a) { return a.code == account.code; });
    if (stored == accounts.cend())
        return false; // a new account has no entries yet
    const QString belongs = MoneyAccounts::sqlBelongsTo(accounts, account.code, LedgerColumn::savingsAccountNumber);
    // The name goes before the number, because the condition looks entries up by the old number.
    // Once "77" had become "88", the old list would give those entries to the first account and
    // the new name would miss them.
    if (stored->name != account.name)
        update(db,
               QStringLiteral("UPDATE Fluxo SET Flx_SavingsAccName = ?1 WHERE %1 AND Flx_SavingsAccName IS NOT ?1").arg(belongs),
               {account.name});
    // Matching the old number as well leaves alone the first account's entries that have no number
    // or an unknown one.
    if (stored->number != account.number && !stored->number.isEmpty())
        update(db, QStringLiteral("UPDATE Fluxo SET Flx_SavingsAccNr = ?1 WHERE %1 AND Flx_SavingsAccNr = ?2").arg(belongs),
               {account.number, stored->number});
    // A new number can also draw in entries that already held it and counted for the first account
    // until now.
    return stored->number != account.number || stored->opening != account.opening;
}

void MoneyAccountRules::keepOwn(Connection &db, const MoneyAccount &account)
{
    update(db,
           QStringLiteral("INSERT OR REPLACE INTO %1 (Sav_Code, Mac_Kind, Mac_Closed) VALUES (?1, ?2, ?3)")
               .arg(QLatin1String(MoneyAccounts::kOwnTable)),
           {account.code, MoneyAccounts::kindName(account.kind), account.closed ? 1 : 0});
}

void MoneyAccountRules::forgetRemoved(Connection &db)
{
    // Run before the Savings row is deleted, this would still find its code and keep the row.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM Savings WHERE Savings.Sav_Code = %1.Sav_Code)")
                .arg(QLatin1String(MoneyAccounts::kOwnTable)));
}
