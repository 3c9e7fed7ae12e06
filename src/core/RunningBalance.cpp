#include "core/RunningBalance.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Money.h"
#include "core/MoneyAccounts.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/Table.h"

#include <sqlite3.h>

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

void RunningBalance::run(const QString &fromDate)
{
    Connection &db = m_ledger.connection();
    if (db.isReadOnly())
        return; // a book we may not write shows the balances it holds
    // the ledger's order over the entries as the pass reads them, each under its rowid as id
    const QString order = m_ledger.orderClause().replace(QLatin1String("rowid"), QLatin1String("id"));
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
        QStringList startRows;
        for (const auto &[code, cents] : starts->accounts)
            startRows << QStringLiteral("(%1, %2)").arg(code).arg(cents);
        // The sums are of whole cents, as integers, so no binary leftover builds up (0.30 - 0.10 -
        // 0.20 is 0, not -2.8e-17); each balance is stored as the double nearest to its cents. The
        // whole ledger's sum runs in the index's order; each money account's is its own sum in the
        // same order, from the account's starting row. Only balances that differ from the stored
        // ones are written.
        const QString sums =
            QStringLiteral(
                "SELECT id, old, oldBank, balance, sum(amount) OVER (PARTITION BY account ORDER BY place ROWS UNBOUNDED "
                "PRECEDING) / 100.0 AS bank FROM ("
                "SELECT id, old, oldBank, amount, account, row_number() OVER ledger AS place, "
                "(?2 + sum(amount) OVER ledger) / 100.0 AS balance FROM ("
                "SELECT rowid AS id, Flx_Data, Flx_Mes, Flx_DC, Flx_Codigo, Flx_ValorPrevisto AS old, Flx_BankBalance AS oldBank, "
                "%2 AS amount, %3 AS account FROM Fluxo %4) "
                "WINDOW ledger AS (ORDER BY %1 ROWS UNBOUNDED PRECEDING) "
                "UNION ALL SELECT NULL, NULL, NULL, column2, column1, 0, NULL FROM (VALUES %5))")
                .arg(order, Money::sqlCents(LedgerColumn::amount),
                     MoneyAccounts::sqlAccountOf(accounts, LedgerColumn::savingsAccountNumber),
                     fromFirst ? QString() : QStringLiteral("WHERE Flx_Data COLLATE NOCASE >= ?1"),
                     startRows.join(QStringLiteral(", ")));
        SqliteStatement update(db.handle(),
                               QStringLiteral("UPDATE Fluxo SET Flx_ValorPrevisto = changed.balance, Flx_BankBalance = "
                                              "changed.bank FROM (SELECT id, balance, bank FROM (%1) WHERE id IS NOT NULL AND "
                                              "(old IS NOT balance OR oldBank IS NOT bank)) AS changed "
                                              "WHERE Fluxo.rowid = changed.id")
                                   .arg(sums));
        if (!fromFirst)
            update.bind(1, fromDate);
        update.bind(2, starts->total);
        update.step();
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
