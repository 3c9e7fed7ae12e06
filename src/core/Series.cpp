/*
 * Links a ledger entry to its copies and rewrites the later ones together. Membership lives in the
 * table kSeries names, as an entry code beside a series code, while the ledger row itself carries
 * how the series repeats. join() writes both; after() gets the series code from of() and collects
 * the entries that follow a given one. Codes gathered that way can go to change(), which reads
 * each entry again just before writing it, so a list that has gone out of date meanwhile does no
 * harm.
 */
#include "core/Series.h"

#include "core/BookUpgrade.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/EntryStatus.h"
#include "core/Format.h"
#include "core/LedgerEntry.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

namespace {
const QString kSeries = QLatin1String(BookUpgrade::kSeries);

// Null, empty and blank-only values all count as no text, so a paid date holding only spaces is
// the same as none.
bool hasText(const QVariant &value)
{
    return !value.toString().trimmed().isEmpty();
}

// The columns a change of the rest of a series writes: the vendor, the account and the amount
// with what the account's kind makes of it.
bool changedBySeries(QLatin1String column)
{
    // change() asks this twice, once to number its SET list and once to bind the values, so the
    // two passes skip the same columns. Whatever is not listed, such as the due date and the
    // notes, stays each entry's own.
    static const QLatin1String kColumns[] = {LedgerColumn::vendorCode,  LedgerColumn::vendorName,    LedgerColumn::accountCode,
                                             LedgerColumn::accountName, LedgerColumn::debitOrCredit, LedgerColumn::payOrReceive,
                                             LedgerColumn::amount,      LedgerColumn::debit,         LedgerColumn::credit};
    return std::find(std::begin(kColumns), std::end(kColumns), column) != std::end(kColumns);
}

// Fields not set here keep LedgerEntry's defaults; they never reach the book, because change()
// binds only the columns that changedBySeries() lets through.
LedgerEntry changedEntry(const Series::Change &change, const QVariant &debit, const QVariant &credit)
{
    LedgerEntry entry;
    entry.vendorCode = change.vendor.code;
    entry.vendor = change.vendor.name;
    entry.accountCode = change.account.code;
    entry.account = change.account.name;
    entry.kind = change.account.kind;
    entry.otherKind = change.account.otherKind;
    entry.pr = change.account.payOrReceive;
    entry.amount = change.amount;
    // an account of neither kind keeps each entry's debit and credit as they are
    entry.debit = debit;
    entry.credit = credit;
    return entry;
}
}

std::optional<qint64> Series::of(Connection &db, qint64 entry)
{
    SqliteStatement series(db.handle(), QStringLiteral("SELECT Ser_Code FROM %1 WHERE Flx_Codigo = ?1").arg(kSeries));
    series.bind(1, entry);
    return series.step() ? std::optional(sqlite3_column_int64(series.get(), 0)) : std::nullopt;
}

// No transaction is opened here: when a code fails, step() throws, and the rows already written
// for earlier codes are undone only if the caller's transaction rolls back.
void Series::join(Connection &db, qint64 series, const QList<qint64> &codes, const Repeat &repeat)
{
    SqliteStatement member(db.handle(),
                           QStringLiteral("INSERT OR REPLACE INTO %1 (Flx_Codigo, Ser_Code) VALUES (?1, ?2)").arg(kSeries));
    SqliteStatement repeats(db.handle(), QStringLiteral("UPDATE Fluxo SET %1 = ?2, %2 = ?3, %3 = ?4 WHERE %4 = ?1")
                                             .arg(LedgerColumn::recurrence, LedgerColumn::repeatInterval,
                                                  LedgerColumn::repeatCount, LedgerColumn::code));
    for (qint64 code : codes) {
        member.reset();
        member.bind(1, code);
        member.bind(2, series);
        member.step();
        repeats.reset();
        for (const auto &[at, value] : {std::pair{1, QVariant(code)},
                                        {2, QVariant(repeat.step)},
                                        {3, QVariant(repeat.interval)},
                                        {4, QVariant(repeat.times)}})
            repeats.bind(at, value);
        repeats.step();
    }
}

Series::Members Series::after(Connection &db, qint64 entry, bool withEntry)
{
    Members members;
    const std::optional<qint64> series = of(db, entry);
    if (!series)
        return members;
    // Date and code are compared as a pair, so entries due on the same day are told apart by code.
    // From entry 12 due 2024-03-31, entry 15 of that day comes after it and entry 9 does not; ">="
    // adds entry 12 itself.
    SqliteStatement later(db.handle(),
                          QStringLiteral("SELECT f.Flx_Codigo, f.Flx_Data, f.Flx_DataPagto FROM Fluxo f JOIN %1 s "
                                         "ON s.Flx_Codigo = f.Flx_Codigo, Fluxo e WHERE s.Ser_Code = ?1 AND e.Flx_Codigo = ?2 "
                                         "AND (f.Flx_Data, f.Flx_Codigo) %2 (e.Flx_Data, e.Flx_Codigo) "
                                         "ORDER BY f.Flx_Data, f.Flx_Codigo")
                              .arg(kSeries, withEntry ? QStringLiteral(">=") : QStringLiteral(">")));
    later.bind(1, *series);
    later.bind(2, entry);
    while (later.step()) {
        members.codes << sqlite3_column_int64(later.get(), 0);
        const QDate due = Format::parseDate(SqliteValues::column(later.get(), 1).toString()).value_or(QDate());
        // The rows arrive in date order, so the first valid date is the earliest and whatever the
        // last row leaves in last is the latest.
        if (!members.first.isValid())
            members.first = due;
        members.last = due;
        members.paid += hasText(SqliteValues::column(later.get(), 2)) ? 1 : 0;
    }
    return members;
}

Series::Changed Series::change(Connection &db, const QList<qint64> &codes, const Change &change)
{
    db.checkWritable();
    if (!change.amount.withinLargest())
        throw DataError(
            QStringLiteral("'%1' is too large an amount: the largest is %2").arg(change.amount.text(), Money::largest().text()));
    QStringList sets;
    // Parameter ?1 is the entry's code, so the values start at ?2: the first column kept finds
    // sets empty and gets 0 + 2, the next 1 + 2.
    for (const auto &[column, value] : LedgerEntry().columns())
        if (changedBySeries(column))
            sets << QStringLiteral("%1 = ?%2").arg(column).arg(sets.size() + 2);
    Changed done;
    db.inOneTransaction([&] {
        SqliteStatement read(db.handle(), QStringLiteral("SELECT Flx_Status, Flx_DataPagto, Flx_Debito, Flx_Credito FROM "
                                                         "Fluxo WHERE Flx_Codigo = ?1"));
        SqliteStatement write(db.handle(),
                              QStringLiteral("UPDATE Fluxo SET %1 WHERE Flx_Codigo = ?1").arg(sets.join(QLatin1String(", "))));
        for (qint64 code : codes) {
            read.reset();
            read.bind(1, code);
            if (!read.step())
                continue; // gone since the question was asked
            const auto stored = [&](int column) { return SqliteValues::column(read.get(), column); };
            // The state is judged from the row as it stands inside the transaction. With three
            // codes, one deleted, one paid and one due, the result is changed 1 and left 1: a
            // deleted entry is in neither count.
            if (EntryStatus::of(stored(0), hasText(stored(1))) != EntryState::Due) {
                ++done.left;
                continue;
            }
            write.reset();
            write.bind(1, code);
            // Binding follows the order of columns(), the same order that numbered the SET list; a
            // filter or order that differed between the two loops would put values in the wrong
            // columns.
            int at = 2;
            for (const auto &[column, value] : changedEntry(change, stored(2), stored(3)).columns())
                if (changedBySeries(column))
                    write.bind(at++, value);
            write.step();
            ++done.changed;
        }
    });
    return done;
}
