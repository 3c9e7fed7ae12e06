#include "core/DueSummary.h"

#include "core/Connection.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/Table.h"
#include "core/Transfers.h"

#include <sqlite3.h>
#include <tuple>

namespace {
// Unpaid: no paid date, whatever blanks are stored in its place (the ledger shows them as no date).
// Written as the index of unpaid entries is, so that SQLite uses it.
QString unpaid()
{
    return DueSummary::sqlUnpaid(QStringLiteral("Flx_DataPagto"));
}

QString day(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString cents()
{
    return Money::sqlCents(LedgerColumn::amount);
}

// The unpaid entries due from `from` (none: any date) to before `until`.
DueList listOf(Connection &db, const QString &title, const QDate &from, const QDate &until, int shown)
{
    DueList list;
    list.title = title;
    // dates compared as the ledger's own index compares them, so that the indexes serve
    const QString window = QStringLiteral("%1 AND Flx_Data COLLATE NOCASE >= ?1 AND Flx_Data COLLATE NOCASE < ?2").arg(unpaid());
    const QString first = from.isValid() ? day(from) : QStringLiteral("0");
    // "LIMIT -1" keeps SQLite from copying the cents expression into each of the sums: worked out
    // once an entry, the totals of a million unpaid entries take half the time
    SqliteStatement totals(db.handle(),
                           QStringLiteral("SELECT count(CASE WHEN c < 0 THEN 1 END), sum(CASE WHEN c < 0 THEN c END), "
                                          "count(CASE WHEN c > 0 THEN 1 END), sum(CASE WHEN c > 0 THEN c END), "
                                          "count(CASE WHEN c = 0 AND %3 THEN 1 END) "
                                          "FROM (SELECT %1 AS c, Flx_Valor AS v FROM Fluxo WHERE %2 LIMIT -1)")
                               .arg(cents(), window, Money::sqlUnreadable(QStringLiteral("v"))));
    totals.bind(1, first);
    totals.bind(2, day(until));
    totals.step();
    list.payCount = sqlite3_column_int64(totals.get(), 0);
    list.payTotal = Money::fromCents(sqlite3_column_int64(totals.get(), 1));
    list.receiveCount = sqlite3_column_int64(totals.get(), 2);
    list.receiveTotal = Money::fromCents(sqlite3_column_int64(totals.get(), 3));
    list.noAmountCount = sqlite3_column_int64(totals.get(), 4);
    const std::tuple<qint64, QList<DueEntry> *, QString> sides[] = {
        {list.payCount, &list.toPay, QStringLiteral("%1 < 0").arg(cents())},
        {list.receiveCount, &list.toReceive, QStringLiteral("%1 > 0").arg(cents())},
        {list.noAmountCount, &list.noAmount,
         QStringLiteral("%1 = 0 AND %2").arg(cents(), Money::sqlUnreadable(LedgerColumn::amount))}};
    for (const auto &[count, entries, which] : sides) {
        // with none of a side, its search would read every entry of the range for nothing
        if (count == 0)
            continue;
        SqliteStatement rows(db.handle(),
                             QStringLiteral("SELECT Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_AccName, Flx_Documento, %1, "
                                            "Flx_Valor FROM Fluxo WHERE %2 AND %3 ORDER BY Flx_Data COLLATE NOCASE, Flx_Codigo "
                                            "LIMIT ?3")
                                 .arg(cents(), window, which));
        rows.bind(1, first);
        rows.bind(2, day(until));
        rows.bind(3, shown);
        while (rows.step()) {
            const auto text = [&](int column) { return SqliteValues::column(rows.get(), column).toString(); };
            DueEntry entry;
            entry.code = sqlite3_column_int64(rows.get(), 0);
            entry.due = Format::parseStoredDate(text(1));
            entry.vendor = text(2);
            entry.account = text(3);
            entry.invoice = text(4);
            entry.amount = Money::fromCents(sqlite3_column_int64(rows.get(), 5));
            entry.mark = Money::readStored(SqliteValues::column(rows.get(), 6)).mark();
            entries->append(entry);
        }
    }
    return list;
}

// The money in and out of the entries due from `from` to before `until`, paid or not; money moved
// between two money accounts is neither.
std::pair<Money, Money> inAndOut(Connection &db, const QDate &from, const QDate &until)
{
    SqliteStatement sums(db.handle(),
                         QStringLiteral("SELECT sum(max(%1, 0)), sum(min(%1, 0)) FROM Fluxo WHERE Flx_Data COLLATE NOCASE >= ?1 "
                                        "AND Flx_Data COLLATE NOCASE < ?2 AND %2")
                             .arg(cents(), Transfers::sqlNoTransfer(LedgerColumn::accountCode)));
    sums.bind(1, day(from));
    sums.bind(2, day(until));
    sums.step();
    return {Money::fromCents(sqlite3_column_int64(sums.get(), 0)), Money::fromCents(sqlite3_column_int64(sums.get(), 1))};
}

// Each money account's balance and their total, and from the same sums the running balance after
// the last entry due today or before (entries without a date come first): the sum of the entries'
// amounts, as the report sums them, whatever balances the book holds.
void readBalances(Connection &db, DueSummary &summary)
{
    Money openings;
    for (const MoneyAccountBalance &b : MoneyAccounts::balancesOn(db, summary.today)) {
        summary.total += b.balance;
        openings += b.account.opening;
        if (!b.account.closed || !b.balance.isZero())
            summary.accounts.append(b);
    }
    SqliteStatement any(db.handle(),
                        QStringLiteral("SELECT 1 FROM Fluxo WHERE Flx_Data IS NULL OR Flx_Data COLLATE NOCASE < ?1 LIMIT 1"));
    any.bind(1, day(summary.today.addDays(1)));
    if (any.step())
        summary.balance = summary.total - openings;
}
}

QString DueSummary::sqlUnpaid(const QString &paidDateColumn)
{
    return QStringLiteral("(%1 IS NULL OR %2 = '')").arg(paidDateColumn, Format::sqlTrimmed(paidDateColumn));
}

void DueSummary::ensureIndex(Connection &db)
{
    // Holds each entry's amount in cents as the totals work it out (SQLite then reads it rather
    // than work it out again, which halves the totals on a large ledger) and the paid date, so
    // that the index alone answers.
    SqliteSchema::keepIndex(
        db.handle(), QStringLiteral("tillbook_unpaid_Fluxo"),
        QStringLiteral(
            "CREATE INDEX tillbook_unpaid_Fluxo ON Fluxo(Flx_Data COLLATE NOCASE, Flx_Codigo, Flx_Valor, Flx_DataPagto, %1) "
            "WHERE %2")
            .arg(cents(), unpaid()));
}

DueSummary DueSummary::of(Table &ledger, const QDate &today, int days, int shown)
{
    Connection &db = ledger.connection();
    DueSummary summary;
    summary.today = today;
    readBalances(db, summary);
    const QDate month(today.year(), today.month(), 1);
    std::tie(summary.inThisMonth, summary.outThisMonth) = inAndOut(db, month, month.addMonths(1));
    std::tie(summary.inLastMonth, summary.outLastMonth) = inAndOut(db, month.addMonths(-1), month);
    const int soon = std::min(days, 7);
    const QString soonTitle = soon == 0 ? QStringLiteral("Due today") : QStringLiteral("Due in the next %1 days").arg(soon);
    summary.lists << listOf(db, QStringLiteral("Overdue"), QDate(), today, shown)
                  << listOf(db, soonTitle, today, today.addDays(soon + 1), shown);
    if (days > soon)
        summary.lists << listOf(db,
                                days == soon + 1 ? QStringLiteral("Due in %1 days").arg(days)
                                                 : QStringLiteral("Due in %1 to %2 days").arg(soon + 1).arg(days),
                                today.addDays(soon + 1), today.addDays(days + 1), shown);
    return summary;
}
