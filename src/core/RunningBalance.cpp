#include "core/RunningBalance.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Money.h"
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

void RunningBalance::run(const QString &fromDate)
{
    Connection &db = m_ledger.connection();
    if (db.isReadOnly())
        return; // a book we may not write shows the balances it holds
    const QString order = m_ledger.orderClause();
    const QString descending = m_ledger.orderClause(Table::Reversed);

    db.startTransaction();
    try {
        // the balance of the last entry before fromDate (entries without a date come first), if any
        QVariant before;
        if (!fromDate.isEmpty()) {
            for (const QString &earlier : {QStringLiteral("Flx_Data COLLATE NOCASE < ?1"), QStringLiteral("Flx_Data IS NULL")}) {
                SqliteStatement last(db.handle(), QStringLiteral("SELECT Flx_ValorPrevisto FROM Fluxo "
                                                                 "WHERE %1 ORDER BY %2 LIMIT 1")
                                                      .arg(earlier, descending));
                if (last.parameterIndex(QStringLiteral("?1")))
                    last.bind(1, fromDate);
                if (last.step()) {
                    // an earlier entry without a balance has never been through a pass: all of them then
                    before = SqliteValues::column(last.get(), 0);
                    break;
                }
            }
        }
        // The sums are of whole cents, as integers, so no binary leftover builds up (0.30 - 0.10 -
        // 0.20 is 0, not -2.8e-17); each balance is stored as the double nearest to its cents.
        // Going on from an earlier balance, that balance (in cents) is the first value added. Only
        // balances that differ from the stored ones are written.
        const QString sums =
            before.isNull()
                ? QStringLiteral("SELECT rowid AS id, Flx_ValorPrevisto AS old, sum(%2) OVER "
                                 "(ORDER BY %1 ROWS UNBOUNDED PRECEDING) / 100.0 AS balance FROM Fluxo")
                      .arg(order, Money::sqlCents(LedgerColumn::amount))
                : QStringLiteral("SELECT id, old, sum(amount) OVER (ORDER BY place ROWS UNBOUNDED PRECEDING) / 100.0 AS balance "
                                 "FROM (SELECT NULL AS id, NULL AS old, %2 AS amount, 0 AS place UNION ALL "
                                 "SELECT rowid, Flx_ValorPrevisto, %3, row_number() OVER (ORDER BY %1) "
                                 "FROM Fluxo WHERE Flx_Data COLLATE NOCASE >= ?1)")
                      .arg(order, Money::sqlCents(QStringLiteral("?2")), Money::sqlCents(LedgerColumn::amount));
        SqliteStatement update(db.handle(), QStringLiteral("UPDATE Fluxo SET Flx_ValorPrevisto = changed.balance FROM "
                                                           "(SELECT id, balance FROM (%1) WHERE id IS NOT NULL AND "
                                                           "old IS NOT balance) AS changed WHERE Fluxo.rowid = changed.id")
                                                .arg(sums));
        if (!before.isNull()) {
            update.bind(1, fromDate);
            update.bind(2, before);
        }
        update.step();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    m_lastPass = m_ledger.connection().writeStamp();
    m_ledger.refreshValues();
}

bool RunningBalance::unchangedSinceLastPass()
{
    const std::optional<Connection::WriteStamp> before = m_lastPass;
    m_lastPass = m_ledger.connection().writeStamp();
    return before == m_lastPass;
}
