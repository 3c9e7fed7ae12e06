/*
 * Takes back the ledger's saves and deletes, last first, from a stack of steps held in memory. A
 * Save's step holds each entry's image before and after it; a delete's step names its deletion in
 * the bin. undoLast() first compares the step with what the book holds now, then writes the old
 * images back or has EntryBin move the entries, and hands the day from which balances change to
 * the caller. last() and undoLast() need at least one step, so isEmpty() is asked first.
 */
#include "core/LedgerUndo.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <optional>

namespace {
const QList<FieldDef> &ledgerFields()
{
    // This order gives each position in an Image its meaning: imageOf() reads by it, and
    // writeBack() and columnOf() index by it.
    static const QList<FieldDef> fields = Schema::fieldsOf("Fluxo");
    return fields;
}

qsizetype columnOf(const QString &name)
{
    // A name that is not found gives the number of fields, one past the last position, where
    // value() of an image reads as null.
    const QList<FieldDef> &fields = ledgerFields();
    return std::find_if(fields.begin(), fields.end(), [&](const FieldDef &f) { return f.name == name; }) - fields.begin();
}

bool isBalance(qsizetype column)
{
    return column == columnOf(LedgerColumn::balance) || column == columnOf(LedgerColumn::bankBalance);
}

// Whether the book still holds what was written: the balances, which any write moves, aside.
bool sameEntry(const LedgerUndo::Image &stored, const LedgerUndo::Image &written)
{
    // value() gives a null for a position the stored image lacks, so a shorter image is compared
    // without reading past its end.
    for (qsizetype i = 0; i < written.size(); ++i)
        if (!isBalance(i) && stored.value(i) != written[i])
            return false;
    return stored.size() == written.size();
}

QString dueOf(const LedgerUndo::Image &entry)
{
    // Read and written again to drop a time part, so that days compare as plain text; a date that
    // cannot be read gives "".
    return Format::storedDate(Format::parseStoredDate(entry.value(columnOf(LedgerColumn::dueDate)).toString()));
}

// The earliest day from which balances change; an entry without a date changes every balance.
void takeEarlier(std::optional<QString> &earliest, const QString &day)
{
    // "yyyy-MM-dd" text sorts as its dates do. After "2024-03-05", "2024-01-10" takes its place;
    // an empty day replaces either, and no later day replaces it.
    if (!earliest || day.isEmpty() || (!earliest->isEmpty() && day < *earliest))
        earliest = day;
}

// An entry's columns put back as they were, all but its code and the balances.
void writeBack(Connection &db, qint64 code, const LedgerUndo::Image &before)
{
    QStringList sets;
    QList<qsizetype> columns;
    for (qsizetype i = 0; i < ledgerFields().size(); ++i)
        if (!isBalance(i) && ledgerFields()[i].name != LedgerColumn::code) {
            // Added before its placeholder is written, so the size is already its number: the
            // first column gets ?1, and the code comes after the last.
            columns << i;
            sets << QStringLiteral("%1 = ?%2").arg(ledgerFields()[i].name).arg(columns.size());
        }
    SqliteStatement update(
        db.handle(),
        QStringLiteral("UPDATE Fluxo SET %1 WHERE Flx_Codigo = ?%2").arg(sets.join(QLatin1String(", "))).arg(columns.size() + 1));
    for (qsizetype at = 0; at < columns.size(); ++at)
        update.bind(int(at + 1), before.value(columns[at]));
    update.bind(int(columns.size() + 1), code);
    update.step();
}
}

LedgerUndo::Image LedgerUndo::imageOf(Connection &db, qint64 code)
{
    QStringList names;
    for (const FieldDef &field : ledgerFields())
        names << field.name;
    SqliteStatement read(db.handle(),
                         QStringLiteral("SELECT %1 FROM Fluxo WHERE Flx_Codigo = ?1").arg(names.join(QLatin1String(", "))));
    read.bind(1, code);
    // Stays empty when no row has the code; the callers take an empty image as "not in the
    // ledger".
    Image entry;
    if (read.step())
        for (int i = 0; i < names.size(); ++i)
            entry << SqliteValues::column(read.get(), i);
    return entry;
}

void LedgerUndo::saved(Connection &db, const QList<std::pair<qint64, Image>> &before)
{
    Step step;
    // The image after is read from the book at this point, so the Save's writes must all be done,
    // the balances aside. An entry that is no longer there is left out.
    for (const auto &[code, image] : before)
        if (Image after = imageOf(db, code); !after.isEmpty())
            step.entries.append({code, EntryBin::nameOf(db, code), image, after});
    if (!step.entries.isEmpty())
        m_steps.append(step);
}

void LedgerUndo::deleted(Connection &db, qint64 deletion)
{
    // The bin is asked for the whole record, since undoDeletion() compares its day and words as
    // well as its id. A deletion not found there adds no step.
    for (const EntryBin::Deletion &taken : EntryBin::deletions(db))
        if (taken.id == deletion)
            return m_steps.append({{}, taken});
}

LedgerUndo::About LedgerUndo::last() const
{
    const Step &step = m_steps.last();
    if (step.taken.id)
        return {Kind::Deletion, step.taken.what};
    const Written &saved = step.entries.first();
    // An empty image before is tested first, so a step that added two entries is an Add and not a
    // TransferChange.
    const Kind kind = saved.before.isEmpty() ? Kind::Add : step.entries.size() > 1 ? Kind::TransferChange : Kind::Change;
    return {kind, saved.what};
}

qint64 LedgerUndo::undoLast(Connection &db, const std::function<void(const QString &)> &balancesFrom)
{
    db.checkWritable(); // a book only read keeps the step for when it can be written
    // A copy, not a reference: refuse() takes the step off the list while it is still in use here.
    const Step step = m_steps.last();
    qint64 shown = 0;
    db.inOneTransaction([&] {
        if (step.taken.id) {
            // Asked before undoDeletion() puts the entries back, while the deletion is still in
            // the bin; 0 when it has no codes.
            shown = EntryBin::codesOf(db, step.taken.id).value(0);
            balancesFrom(undoDeletion(db, step));
        } else {
            const Written &saved = step.entries.first();
            // Undoing an added entry takes it out of the ledger, so there is none to show.
            shown = saved.before.isEmpty() ? 0 : saved.code;
            balancesFrom(undoSave(db, step));
        }
    });
    // Reached only when the transaction went through. After refuse() the exception passes this
    // line by, so a step is not taken off twice.
    m_steps.removeLast();
    return shown;
}

QString LedgerUndo::undoSave(Connection &db, const Step &step)
{
    std::optional<QString> from;
    // Every entry is checked before any is written, so a transfer with one changed leg is refused
    // as a whole.
    for (const Written &entry : step.entries) {
        const Image stored = imageOf(db, entry.code);
        if (stored.isEmpty())
            refuse(QStringLiteral("%1 is no longer in the ledger: nothing was undone.").arg(entry.what));
        if (!sameEntry(stored, entry.after))
            refuse(QStringLiteral("%1 has been changed since that Save: nothing was undone, and the entry stays as it is "
                                  "now.")
                       .arg(entry.what));
        // Both days count: an entry the Save moved from 2024-03-05 to 2024-03-20 changes balances
        // from the 5th on when it moves back.
        takeEarlier(from, dueOf(entry.after));
        if (!entry.before.isEmpty())
            takeEarlier(from, dueOf(entry.before));
    }
    const Written &saved = step.entries.first();
    if (saved.before.isEmpty())
        EntryBin::put(db, {saved.code}, saved.what); // an entry added goes where a deleted one goes
    else
        for (const Written &entry : step.entries)
            writeBack(db, entry.code, entry.before);
    return from.value_or(QString());
}

QString LedgerUndo::undoDeletion(Connection &db, const Step &step)
{
    const QList<EntryBin::Deletion> bin = EntryBin::deletions(db);
    // The id alone is not enough: a deletion with the same id but another day or other words is
    // not the one this step made.
    const bool inBin = std::any_of(bin.begin(), bin.end(), [&](const EntryBin::Deletion &d) {
        return d.id == step.taken.id && d.deletedOn == step.taken.deletedOn && d.what == step.taken.what;
    });
    if (!inBin)
        refuse(QStringLiteral("The deletion of %1 is no longer in the bin: nothing was undone.").arg(step.taken.what));
    // Looked at before anything is put back, so that a code in use again stops the whole undo.
    for (qint64 code : EntryBin::codesOf(db, step.taken.id))
        if (!imageOf(db, code).isEmpty())
            refuse(QStringLiteral("Another entry of the ledger now has the code %1 of %2: nothing was undone.")
                       .arg(QString::number(code), step.taken.what));
    return EntryBin::putBack(db, step.taken.id);
}

void LedgerUndo::refuse(const QString &why)
{
    // The exception leaves undoLast() through its transaction, and the step beneath becomes the
    // next to undo.
    m_steps.removeLast(); // what the step wrote is no longer there to take back
    throw DataError(why);
}
