/*
 * Moves ledger entries into the bin table and back, and lists what waits there. A deletion is not
 * a row of its own: it is the set of bin rows sharing one Bin_Deletion number, each repeating the
 * date and the wording. put() copies an entry with its series and then deletes it from the ledger;
 * putBack() does the reverse and empties the bin of that number. Both check that the book is
 * writable and do all their reading and writing inside one transaction, so an exception thrown
 * halfway must be let through for the work to be undone.
 */
#include "core/EntryBin.h"

#include "core/BookTables.h"
#include "core/BookUpgrade.h"
#include "core/Clock.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

namespace {
const QString kBin = QLatin1String(BookUpgrade::kBin);
const QString kSeries = QLatin1String(BookUpgrade::kSeries);

// The ledger's columns as one comma-separated list. INSERT and SELECT both use this same list, so
// each value lands under its own name whatever the physical order of the columns in the two
// tables.
QString ledgerColumns()
{
    QStringList names;
    for (const FieldDef &field : Schema::fieldsOf("Fluxo"))
        names << field.name;
    return names.join(QLatin1String(", "));
}

// Runs a query with one bound number and gives the first column of its first row. No row gives 0,
// and so does a NULL, which is what MIN() answers over no rows; putBack() reads that 0 as "no code
// is taken".
qint64 oneNumber(Connection &db, const QString &sql, qint64 bound)
{
    SqliteStatement statement(db.handle(), sql);
    statement.bind(1, bound);
    return statement.step() ? sqlite3_column_int64(statement.get(), 0) : 0;
}
}

// Vendor and account name are trimmed before the test for empty, so a vendor of blanks gives way
// to the account, and only when both are blank does the fixed wording appear.
QString EntryBin::nameOf(Connection &db, qint64 code)
{
    SqliteStatement read(db.handle(), QStringLiteral("SELECT Flx_Destinatario, Flx_AccName, Flx_Data, Flx_Valor FROM Fluxo "
                                                     "WHERE Flx_Codigo = ?1"));
    read.bind(1, code);
    if (!read.step())
        throw DataError(QStringLiteral("The entry %1 is no longer in the book.").arg(code));
    const auto value = [&](int column) { return SqliteValues::column(read.get(), column); };
    QString who = value(0).toString().trimmed();
    if (who.isEmpty())
        who = value(1).toString().trimmed();
    const QDate due = Format::parseStoredDate(value(2).toString());
    const std::optional<Money> amount = Money::fromStored(value(3));
    return QStringLiteral("%1, %2, %3")
        .arg(who.isEmpty() ? QStringLiteral("an entry without a vendor") : who,
             due.isValid() ? QStringLiteral("due ") + Format::date(due) : QStringLiteral("without a due date"),
             amount ? amount->text() : QStringLiteral("no amount"));
}

// A code listed twice is moved once: by its second turn the ledger row is gone, so nothing is
// copied. An empty list ends in the same error as codes that match nothing.
qint64 EntryBin::put(Connection &db, const QList<qint64> &codes, const QString &what)
{
    db.checkWritable();
    qint64 deletion = 0;
    db.inOneTransaction([&] {
        // One above the highest number still in the bin, and 1 when the bin is empty. Numbers can
        // therefore come round again: with 1 and 2 in the bin, putting 2 back makes the next
        // deletion 2.
        SqliteStatement next(db.handle(), QStringLiteral("SELECT COALESCE(MAX(Bin_Deletion), 0) + 1 FROM %1").arg(kBin));
        next.step();
        deletion = sqlite3_column_int64(next.get(), 0);
        const QString columns = ledgerColumns();
        // The inner SELECT gives NULL for an entry in no series, and putBack() later skips those.
        // It reads the series table, so this has to run before the entry's row there is deleted.
        SqliteStatement keep(db.handle(), QStringLiteral("INSERT INTO %1 (Bin_Deletion, Bin_DeletedOn, Bin_What, Ser_Code, %2) "
                                                         "SELECT ?1, ?2, ?3, (SELECT Ser_Code FROM %3 WHERE Flx_Codigo = ?4), %2 "
                                                         "FROM Fluxo WHERE Flx_Codigo = ?4")
                                              .arg(kBin, columns, kSeries));
        SqliteStatement drop(db.handle(), QStringLiteral("DELETE FROM Fluxo WHERE Flx_Codigo = ?1"));
        SqliteStatement leave(db.handle(), QStringLiteral("DELETE FROM %1 WHERE Flx_Codigo = ?1").arg(kSeries));
        const QString now = Clock::now().toString(Qt::ISODate);
        int moved = 0;
        for (qint64 code : codes) {
            keep.reset();
            for (const auto &[at, value] :
                 {std::pair{1, QVariant(deletion)}, {2, QVariant(now)}, {3, QVariant(what)}, {4, QVariant(code)}})
                keep.bind(at, value);
            keep.step();
            // Has to be read before the two deletes below, which would replace the count with
            // their own. It is 1 when the entry was copied and 0 when the ledger has no such code;
            // then nothing may be deleted either.
            const int kept = sqlite3_changes(db.handle());
            moved += kept;
            if (!kept)
                continue;
            for (SqliteStatement *statement : {&drop, &leave}) {
                statement->reset();
                statement->bind(1, code);
                statement->step();
            }
        }
        if (!moved)
            throw DataError(QStringLiteral("The entry is no longer in the book: nothing was deleted."));
    });
    return deletion;
}

QList<EntryBin::Deletion> EntryBin::deletions(Connection &db)
{
    // put() writes the same date and wording on every row of a deletion, so MIN() merely picks
    // that shared value for the group, while COUNT(*) gives the number of entries.
    SqliteStatement all(db.handle(), QStringLiteral("SELECT Bin_Deletion, MIN(Bin_DeletedOn), MIN(Bin_What), COUNT(*) FROM %1 "
                                                    "GROUP BY Bin_Deletion ORDER BY Bin_Deletion DESC")
                                         .arg(kBin));
    QList<Deletion> found;
    while (all.step()) {
        const auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(all.get(), column)));
        };
        found.append({sqlite3_column_int64(all.get(), 0), QDateTime::fromString(text(1), Qt::ISODate), text(2),
                      sqlite3_column_int(all.get(), 3)});
    }
    return found;
}

QList<qint64> EntryBin::codesOf(Connection &db, qint64 deletion)
{
    // Bin_Id gives the order in which put() copied the entries, the same order that entriesOf()
    // uses, so the two lists can be matched by position.
    SqliteStatement codes(db.handle(),
                          QStringLiteral("SELECT Flx_Codigo FROM %1 WHERE Bin_Deletion = ?1 ORDER BY Bin_Id").arg(kBin));
    codes.bind(1, deletion);
    QList<qint64> found;
    while (codes.step())
        found << sqlite3_column_int64(codes.get(), 0);
    return found;
}

QList<EntryBin::Entry> EntryBin::entriesOf(Connection &db, qint64 deletion)
{
    SqliteStatement entries(db.handle(), QStringLiteral("SELECT Flx_Data, Flx_Destinatario, Flx_AccName, Flx_Valor FROM %1 "
                                                        "WHERE Bin_Deletion = ?1 ORDER BY Bin_Id")
                                             .arg(kBin));
    entries.bind(1, deletion);
    QList<Entry> found;
    while (entries.step()) {
        const auto value = [&](int column) { return SqliteValues::column(entries.get(), column); };
        found.append({value(0).toString(), value(1).toString(), value(2).toString(), value(3)});
    }
    return found;
}

// Checks first, writes last: the deletion must still be there and none of its codes may be in use
// in the ledger. One taken code refuses the whole deletion.
QString EntryBin::putBack(Connection &db, qint64 deletion)
{
    db.checkWritable();
    QString earliest;
    db.inOneTransaction([&] {
        // Ends inside its WHERE clause on purpose: the queries below append "AND ..." or "ORDER
        // BY" to it, and each binds the deletion as ?1.
        const QString in = QStringLiteral("FROM %1 WHERE Bin_Deletion = ?1").arg(kBin);
        if (!oneNumber(db, QStringLiteral("SELECT COUNT(*) ") + in, deletion))
            throw DataError(QStringLiteral("Those entries are no longer in the bin: nothing was put back."));
        if (const qint64 taken = oneNumber(
                db, QStringLiteral("SELECT MIN(Flx_Codigo) %1 AND Flx_Codigo IN (SELECT Flx_Codigo FROM Fluxo)").arg(in),
                deletion))
            throw DataError(QStringLiteral("Another entry of the ledger now has the code %1: nothing was put back.").arg(taken));
        // MIN() passes over NULLs, so without COALESCE an undated entry would go unnoticed. As ''
        // it sorts before any date and makes the answer "". Ten characters keep the day alone:
        // "2027-01-03 08:00:00" becomes "2027-01-03".
        SqliteStatement first(db.handle(), QStringLiteral("SELECT MIN(COALESCE(Flx_Data, '')) %1").arg(in));
        first.bind(1, deletion);
        if (first.step())
            earliest = SqliteValues::column(first.get(), 0).toString().left(10);
        const QString columns = ledgerColumns();
        // The order matters: both inserts read the bin's rows, so the delete comes last. A series
        // row already standing under one of these codes is replaced.
        for (const QString &sql :
             {QStringLiteral("INSERT INTO Fluxo (%2) SELECT %2 %1 ORDER BY Bin_Id").arg(in, columns),
              QStringLiteral("INSERT OR REPLACE INTO %2 (Flx_Codigo, Ser_Code) SELECT Flx_Codigo, Ser_Code %1 "
                             "AND Ser_Code IS NOT NULL")
                  .arg(in, kSeries),
              QStringLiteral("DELETE ") + in}) {
            SqliteStatement statement(db.handle(), sql);
            statement.bind(1, deletion);
            statement.step();
        }
    });
    return earliest;
}
