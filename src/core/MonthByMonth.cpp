/*
 * Adds up the ledger by account and month in one grouped query and spreads the sums over a table
 * of accounts against months. Each group's month becomes an index counted from the first month of
 * the range, and that index decides whether its sum goes to the range, to the year before or to
 * both. Rows are made as their accounts turn up and found again by position, so they are sorted
 * only after the last group is read.
 */
#include "core/MonthByMonth.h"

#include "core/Connection.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/Transfers.h"

#include <QHash>
#include <sqlite3.h>

namespace {
struct AccountName {
    QString name;
    AccountKind kind = AccountKind::Neither;
};

// Each account's name and kind by its code, the first row of a code where codes repeat.
QHash<qint64, AccountName> accountNames(Connection &db)
{
    QHash<qint64, AccountName> names;
    SqliteStatement read(db.handle(), QStringLiteral("SELECT Acc_Codigo, Acc_Name, Acc_DC FROM Contas ORDER BY rowid"));
    while (read.step()) {
        const qint64 code = sqlite3_column_int64(read.get(), 0);
        // insert on a QHash replaces the value of a key it already has, so without this check the
        // last row of a repeated code would win.
        if (!names.contains(code))
            names.insert(code, {SqliteValues::column(read.get(), 1).toString(),
                                StoredKind::kindOf(SqliteValues::column(read.get(), 2).toString())});
    }
    return names;
}

int kindOrder(AccountKind kind)
{
    return kind == AccountKind::Payable ? 0 : kind == AccountKind::Receivable ? 1 : 2;
}

// The code settles what kind and name leave equal, as with "Rent" and "rent", which compare as the
// same name. Each row has its own code, so no two rows tie.
bool before(const MonthByMonthRow &a, const MonthByMonthRow &b)
{
    if (kindOrder(a.kind) != kindOrder(b.kind))
        return kindOrder(a.kind) < kindOrder(b.kind);
    if (const int byName = a.account.compare(b.account, Qt::CaseInsensitive))
        return byName < 0;
    return a.accountCode < b.accountCode;
}
}

MonthByMonth MonthByMonth::of(Connection &db, const QDate &from, const QDate &to)
{
    MonthByMonth report;
    report.from = QDate(from.year(), from.month(), 1);
    report.to = QDate(to.year(), to.month(), 1).addMonths(1).addDays(-1);
    for (QDate month = report.from; month <= report.to; month = month.addMonths(1))
        report.months << month;
    const qsizetype count = report.months.size();
    report.monthTotals.resize(count);

    // one pass over both periods, which overlap in a range of more than a year: each month goes
    // to each of them it is in. A transfer is known by its transfer accounts, as everywhere: a
    // transaction code alone, which another program may give an entry of its own, makes none
    SqliteStatement sums(
        db.handle(),
        QStringLiteral("SELECT Flx_AccCodigo, max(Flx_AccName), max(Flx_DC), substr(Flx_Data, 1, 7) AS month, "
                       "sum(%1), count(*) FROM Fluxo WHERE (Flx_Data COLLATE NOCASE >= ?1 AND Flx_Data COLLATE NOCASE < ?2 "
                       "OR Flx_Data COLLATE NOCASE >= ?3 AND Flx_Data COLLATE NOCASE < ?4) "
                       "AND %2 "
                       "GROUP BY Flx_AccCodigo, month")
            .arg(Money::sqlCents(LedgerColumn::amount), Transfers::sqlNoTransfer(LedgerColumn::accountCode)));
    // Each upper bound is the day after its period and is itself left out, so an entry of the last
    // day stored with a time of day still counts.
    const QDate until = report.to.addDays(1);
    sums.bind(1, report.from.addYears(-1).toString(Qt::ISODate));
    sums.bind(2, until.addYears(-1).toString(Qt::ISODate));
    sums.bind(3, report.from.toString(Qt::ISODate));
    sums.bind(4, until.toString(Qt::ISODate));
    const QHash<qint64, AccountName> names = accountNames(db);
    QHash<qint64, qsizetype> rowOf;
    while (sums.step()) {
        const QDate month =
            QDate::fromString(SqliteValues::column(sums.get(), 3).toString() + QStringLiteral("-01"), Qt::ISODate);
        // A text can sort between the bounds and still not begin with a year and month; its sum is
        // counted nowhere.
        if (!month.isValid())
            continue;
        // For November 2023 to February 2024, four months, January 2024 gives 12 + 1 - 11 = 2, the
        // third column. November 2022 gives -12, which twelve more brings to 0: the year before.
        const qsizetype index = (month.year() - report.from.year()) * 12 + month.month() - report.from.month();
        const bool inRange = index >= 0 && index < count;
        const bool inYearBefore = index + 12 >= 0 && index + 12 < count;
        const qint64 code = sqlite3_column_int64(sums.get(), 0);
        if (!rowOf.contains(code)) {
            // an account deleted since is named and told apart as its entries are
            const AccountName name = names.value(code, {SqliteValues::column(sums.get(), 1).toString(),
                                                        StoredKind::kindOf(SqliteValues::column(sums.get(), 2).toString())});
            MonthByMonthRow row{code, name.name, name.kind, QList<Money>(count), {}, {}};
            rowOf.insert(code, report.rows.size());
            report.rows << row;
        }
        // Taken only once the row is added, since growing the list may move its rows and leave an
        // earlier reference dangling.
        MonthByMonthRow &row = report.rows[rowOf[code]];
        const Money sum = Money::fromCents(sqlite3_column_int64(sums.get(), 4));
        if (inRange) {
            row.months[index] += sum;
            row.total += sum;
            report.monthTotals[index] += sum;
            report.total += sum;
            report.entries += sqlite3_column_int64(sums.get(), 5);
        }
        // Not an else: over eighteen months from January 2023, March 2023 is in the range and is
        // also the year before of March 2024.
        if (inYearBefore) {
            row.yearBefore += sum;
            report.yearBefore += sum;
        }
    }
    std::stable_sort(report.rows.begin(), report.rows.end(), before);
    return report;
}
