#include "core/RunningBalance.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Money.h"
#include "core/MoneyAccounts.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/Table.h"

#include <QHash>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

RunningBalance::RunningBalance(Table &ledger)
    : m_ledger(ledger)
{
}

void RunningBalance::recomputeAll()
{
    run(QString());
}

void RunningBalance::recomputeFrom(const QString &fromDate)
{
    run(fromDate);
}

namespace {
// Where the sums of a pass start, in cents: the whole ledger's, and each money account's.
struct Starts {
    qint64 total = 0;
    QList<std::pair<qint64, qint64>> accounts; // code, cents
};

// The stored balance of the last entry before fromDate among those the condition keeps (entries
// without a date come first): no value when there is none; a null one when that entry has never
// been through a pass.
std::optional<QVariant> lastBefore(Connection &db, const QString &balance, const QString &condition, const QString &fromDate,
                                   const QString &descending)
{
    for (const QString &earlier : {QStringLiteral("Flx_Data COLLATE NOCASE < ?1"), QStringLiteral("Flx_Data IS NULL")}) {
        SqliteStatement last(db.handle(), QStringLiteral("SELECT %1 FROM Fluxo WHERE %2 AND %3 ORDER BY %4 LIMIT 1")
                                              .arg(balance, earlier, condition, descending));
        if (last.parameterIndex(QStringLiteral("?1")))
            last.bind(1, fromDate);
        if (last.step())
            return SqliteValues::column(last.get(), 0);
    }
    return std::nullopt;
}

bool anyBefore(Connection &db, const QString &number, const QString &fromDate)
{
    SqliteStatement any(db.handle(), QStringLiteral("SELECT 1 FROM Fluxo WHERE Flx_SavingsAccNr = ?1 AND "
                                                    "(Flx_Data COLLATE NOCASE < ?2 OR Flx_Data IS NULL) LIMIT 1"));
    any.bind(1, number);
    any.bind(2, fromDate);
    return any.step();
}

qint64 centsOf(const QVariant &stored)
{
    return Money::fromStored(stored).value_or(Money()).cents();
}

// Going on from fromDate: the balances of the entries before it, as stored; none when a pass must
// start from the first entry.
std::optional<Starts> startsBefore(Connection &db, const QString &fromDate, const QList<MoneyAccount> &accounts,
                                   const QString &descending)
{
    Starts starts;
    const std::optional<QVariant> total = lastBefore(db, LedgerColumn::balance, QStringLiteral("1"), fromDate, descending);
    if (!total || total->isNull())
        return std::nullopt; // nothing before it, or an entry never through a pass: all of them
    starts.total = centsOf(*total);
    for (const MoneyAccount &a : accounts) {
        // an account that holds no earlier entry starts from its opening balance: the money
        // accounts' index says so at once, where a search in the ledger's order would read back to
        // the first entry
        if (&a != &accounts.first() && !a.number.isEmpty() && !anyBefore(db, a.number, fromDate)) {
            starts.accounts.append({a.code, a.opening.cents()});
            continue;
        }
        const std::optional<QVariant> bank =
            lastBefore(db, LedgerColumn::bankBalance,
                       MoneyAccounts::sqlBelongsTo(accounts, a.code, LedgerColumn::savingsAccountNumber), fromDate, descending);
        if (bank && bank->isNull())
            return std::nullopt;
        starts.accounts.append({a.code, bank ? centsOf(*bank) : a.opening.cents()});
    }
    return starts;
}
}

namespace {
// A stored balance that already holds the figure (a number equal to it) is left as it is.
bool holds(sqlite3_stmt *row, int column, qint64 cents)
{
    const int type = sqlite3_column_type(row, column);
    return (type == SQLITE_FLOAT || type == SQLITE_INTEGER) && sqlite3_column_double(row, column) == double(cents) / 100.0;
}

struct Changed {
    sqlite3_int64 id;
    qint64 balance, bank;
};
}

void RunningBalance::run(const QString &fromDate)
{
    Connection &db = m_ledger.connection();
    if (db.isReadOnly())
        return; // a book we may not write shows the balances it holds
    const QList<MoneyAccount> accounts = MoneyAccounts::all(db.handle());

    db.inOneTransaction([&] {
        std::optional<Starts> starts;
        if (!fromDate.isEmpty())
            starts = startsBefore(db, fromDate, accounts, m_ledger.orderClause(Table::Reversed));
        const bool fromFirst = !starts;
        if (fromFirst) {
            starts.emplace();
            for (const MoneyAccount &a : accounts)
                starts->accounts.append({a.code, a.opening.cents()});
        }
        // The entries are read in the ledger's order from the index alone and the sums kept in
        // whole cents, as integers, so no binary leftover builds up (0.30 - 0.10 - 0.20 is 0, not
        // -2.8e-17); each balance is stored as the double nearest to its cents. Only balances that
        // differ from the stored ones are written, once the reading is done.
        SqliteStatement entries(db.handle(),
                                QStringLiteral("SELECT rowid, %2, %3, Flx_ValorPrevisto, Flx_BankBalance FROM Fluxo "
                                               "%4 ORDER BY %1")
                                    .arg(m_ledger.orderClause(), Money::sqlCents(LedgerColumn::amount),
                                         MoneyAccounts::sqlAccountOf(accounts, LedgerColumn::savingsAccountNumber),
                                         fromFirst ? QString() : QStringLiteral("WHERE Flx_Data COLLATE NOCASE >= ?1")));
        if (!fromFirst)
            entries.bind(1, fromDate);
        qint64 total = starts->total;
        QHash<qint64, qint64> banks(starts->accounts.begin(), starts->accounts.end());
        std::vector<Changed> changed;
        sqlite3_stmt *row = entries.get();
        while (entries.step()) {
            const qint64 amount = sqlite3_column_int64(row, 1);
            total += amount;
            qint64 &bank = banks[sqlite3_column_int64(row, 2)];
            bank += amount;
            if (!holds(row, 3, total) || !holds(row, 4, bank))
                changed.push_back({sqlite3_column_int64(row, 0), total, bank});
        }
        // written in the file's order of rows: the entries of a year lie all over a table whose
        // codes do not follow the dates, and in the order of the rows each page of it is written
        // once, where in the ledger's order a page is written again for each of its entries
        std::sort(changed.begin(), changed.end(), [](const Changed &a, const Changed &b) { return a.id < b.id; });
        SqliteStatement update(db.handle(),
                               QStringLiteral("UPDATE Fluxo SET Flx_ValorPrevisto = ?1, Flx_BankBalance = ?2 WHERE rowid = ?3"));
        for (const Changed &c : changed) {
            update.reset();
            sqlite3_bind_double(update.get(), 1, double(c.balance) / 100.0);
            sqlite3_bind_double(update.get(), 2, double(c.bank) / 100.0);
            sqlite3_bind_int64(update.get(), 3, c.id);
            update.step();
        }
    });
    m_lastPass = m_ledger.connection().writeStamp();
    m_ledger.refreshValues();
}

bool RunningBalance::unchangedSinceLastPass()
{
    const std::optional<Connection::WriteStamp> before = m_lastPass;
    m_lastPass = m_ledger.connection().writeStamp();
    return before == m_lastPass;
}
