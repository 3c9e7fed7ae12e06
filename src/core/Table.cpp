/*
 * Shows one table of the SQLite book as a list of rowids in sort order and fetches the values
 * behind them in blocks when rows are asked for. Opening checks the declared columns and then
 * reads the order; a row's values come from the cache or, on a miss, through one prepared block
 * statement. Saving and deleting write to the file first and then patch the list, the cache and
 * the current index in place instead of reading the order again. That patching holds only while
 * compareRows sorts rows exactly as orderClause tells SQLite to, so the two must change together.
 */
#include "core/Table.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Sqlite.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace {
// Also the number of marks in the prepared block statement, whatever number of rows a fetch really
// needs.
constexpr int kBlock = 64;        // rows fetched at once
// Tested before a fetch: at exactly 4096 rows a fetch still adds up to 64 more, and the next one
// empties the cache first.
constexpr int kCacheLimit = 4096; // rows kept before the cache starts again

QString quoted(const QString &name)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Chooses the collation in orderClause, compareRows and findFirst; a kind added here changes the
// SQL order and the order in memory together.
bool isTextual(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::Date;
}
}

Table::Table(Connection &connection, const QString &objectName, const QString &tableName, const QList<FieldDef> &fields,
             const QString &indexFieldNames, QObject *parent)
    : Dataset(objectName, parent)
    , m_connection(connection)
    , m_table(tableName)
{
    // The fields come first, since setIndexFieldNames looks up each sort key by its field name.
    setFieldDefs(fields);
    setIndexFieldNames(indexFieldNames);
    m_connection.attach(this);
}

Table::~Table()
{
    // The statement lives on the connection's handle, so it is finalized before the table lets go
    // of the connection.
    m_blockStatement.reset();
    m_connection.detach(this);
}

// Keys are parted by ; or , and each may carry a second word: "Date Desc;Code" gives Date
// descending, then Code ascending. A second word other than Desc, in whatever letter case, leaves
// the key ascending.
void Table::setIndexFieldNames(const QString &names)
{
    QList<SortKey> keys;
    for (const QString &part : names.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '));
        // A part made of blanks, as in "Date; ;Code", still splits into one empty word, so the
        // word itself is tested too.
        if (words.isEmpty() || words.first().isEmpty())
            continue;
        const bool descending = words.size() > 1 && words[1].compare(QLatin1String("Desc"), Qt::CaseInsensitive) == 0;
        keys.append({field(words.first())->index(), descending});
    }
    m_indexFieldNames = names;
    m_sort = keys;
    if (isActive())
        refresh();
}

QString Table::orderClause(Direction direction) const
{
    QStringList terms;
    for (const SortKey &k : m_sort) {
        const Field &f = *fields()[size_t(k.field)];
        // DESC is written when exactly one of the two holds: a descending key read in reverse
        // comes out ascending.
        terms << quoted(f.name()) + (isTextual(f.kind()) ? QStringLiteral(" COLLATE NOCASE") : QString())
                     + ((k.descending != (direction == Reversed)) ? QStringLiteral(" DESC") : QString());
    }
    // The rowid settles ties between equal keys, which gives each row one definite place; it turns
    // around with the keys, so Reversed is the exact mirror of Forward.
    terms << (direction == Reversed ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return terms.join(QStringLiteral(", "));
}

// Names the columns in the order of fields(), which lets the reads and the INSERT match values to
// fields by position alone.
QString Table::columnList() const
{
    QStringList names;
    for (const auto &f : fields())
        names << quoted(f->name());
    return names.join(QStringLiteral(", "));
}

void Table::checkColumns()
{
    SqliteStatement info(m_connection.handle(), QStringLiteral("PRAGMA table_info(%1)").arg(quoted(m_table)));
    QSet<QString> present;
    // Column 1 of table_info is the column's name. Names are compared in lower case because SQLite
    // ignores the case of ASCII letters in them.
    while (info.step())
        present.insert(SqliteValues::column(info.get(), 1).toString().toLower());
    if (present.isEmpty())
        throw DataError(QStringLiteral("The book %1 has no table %2.").arg(m_connection.path(), m_table));
    for (const auto &f : fields())
        if (!present.contains(f->name().toLower()))
            throw DataError(
                QStringLiteral("The table %1 of the book %2 has no column %3.").arg(m_table, m_connection.path(), f->name()));
}

void Table::ensureIndex(const QStringList &covering)
{
    // Without keys the order is that of the rowid, in which SQLite already stores the table.
    if (m_sort.isEmpty())
        return;
    QString keys = orderClause();
    // An SQLite index ends with the rowid by itself and cannot name it as a column, so the last
    // term of the clause is cut off.
    keys.chop(QStringLiteral(", rowid").size());
    for (const QString &column : covering)
        keys += QStringLiteral(", ") + quoted(column);
    // one index per table: a covering one takes the place of the plain one
    const QString plain = QStringLiteral("tillbook_order_") + m_table;
    const QString name = covering.isEmpty() ? plain : QStringLiteral("tillbook_covering_") + m_table;
    SqliteSchema::keepIndex(m_connection.handle(), name,
                            QStringLiteral("CREATE INDEX %1 ON %2(%3)").arg(quoted(name), quoted(m_table), keys));
    // The plain index goes only after the covering one is in place; if keepIndex throws, the plain
    // one remains.
    if (name != plain)
        m_connection.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(plain)));
}

void Table::setFilter(const QString &condition)
{
    if (condition == m_filter)
        return;
    m_filter = condition;
    if (isActive())
        refresh();
}

QString Table::whereFilter() const
{
    return m_filter.isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(m_filter);
}

QString Table::andFilter() const
{
    // The brackets hold the condition together: without them, a filter "x OR y" after AND would
    // let in rows that meet y alone.
    return m_filter.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(m_filter);
}

// Drops the cached values along with the order, so changes made in the file are seen. The current
// index is left alone, and the caller must move it to suit the new list.
void Table::loadOrder()
{
    m_order.clear();
    m_cache.clear();
    SqliteStatement order(
        m_connection.handle(),
        QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3").arg(quoted(m_table), whereFilter(), orderClause()));
    while (order.step())
        m_order.push_back(sqlite3_column_int64(order.get(), 0));
}

void Table::open()
{
    if (isActive())
        return;
    m_connection.open();
    // Comes before the order is read, so that a missing table or column is reported by name and
    // not as a failed SELECT.
    checkColumns();
    loadOrder();
    setOpened(0);
}

void Table::clearRows()
{
    m_blockStatement.reset(); // before the connection that made it may close
    m_order.clear();
    m_cache.clear();
    // clear() keeps the memory it had, which for a long ledger is 8 bytes a row; this asks for it
    // to be given back.
    m_order.shrink_to_fit();
}

void Table::refresh()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(datasetName()));
    checkBrowseMode();
    // The row is remembered by rowid, after any pending edit is settled, because its position may
    // change. If rowid 40 moves from 7 to 2, the cursor follows to 2; if a filter now hides it,
    // position 7 is asked for again.
    const qint64 current = m_index >= 0 ? m_order[size_t(m_index)] : -1;
    const int oldIndex = m_index;
    loadOrder();
    const int found = indexOfBookmark(current);
    moveTo(found >= 0 ? found : oldIndex, false);
    notifyRows();
    notifyScroll();
}

QVariant Table::valueAtNoWait(int row, int field) const
{
    // The guard lasts until valueAt has returned, so a fetch that this read causes runs under it
    // too.
    Connection::NoWait quick(m_connection);
    return valueAt(row, field);
}

// Meant for changes outside the sort keys: m_order is not rebuilt, and insertionPoint's binary
// search relies on it being sorted by the current values.
void Table::refreshValues()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(datasetName()));
    checkBrowseMode();
    m_cache.clear();
    moveTo(m_index, false);
    notifyRows();
    notifyScroll();
}

void Table::fetchBlock(int index) const
{
    if (m_cache.size() > kCacheLimit)
        m_cache.clear();
    // The window begins 8 rows before the one asked for, so small steps back find their rows
    // cached. Index 100 covers rows 92 to 155; index 3 covers 0 to 63.
    const int from = std::max(0, index - kBlock / 8);
    const int to = std::min(int(m_order.size()), from + kBlock);
    QList<qint64> wanted;
    for (int i = from; i < to; ++i)
        if (!m_cache.contains(m_order[size_t(i)]))
            wanted << m_order[size_t(i)];
    if (!wanted.contains(m_order[size_t(index)]))
        wanted[0] = m_order[size_t(index)];

    if (!m_blockStatement) {
        QStringList marks;
        for (int i = 0; i < kBlock; ++i)
            marks << QStringLiteral("?");
        m_blockStatement = std::make_unique<SqliteStatement>(
            m_connection.handle(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                       .arg(columnList(), quoted(m_table), marks.join(QLatin1Char(','))));
    }
    SqliteStatement &rows = *m_blockStatement;
    rows.reset();
    // Each mark is bound on every run, the spare ones to NULL, which matches no rowid. With 10
    // rows wanted, marks 11 to 64 are NULL and no rowid of an earlier block lingers in them.
    for (int i = 0; i < kBlock; ++i)
        rows.bind(i + 1, i < wanted.size() ? QVariant(wanted[i]) : QVariant());
    const int columns = int(fields().size());
    while (rows.step()) {
        QVector<QVariant> values(columns);
        // Column 0 is the rowid, so field c stands at c + 1. The rows may arrive in any order and
        // are filed by rowid.
        for (int c = 0; c < columns; ++c)
            values[c] = SqliteValues::column(rows.get(), c + 1);
        m_cache.insert(sqlite3_column_int64(rows.get(), 0), values);
    }
    rows.reset();
    // a row that has gone from the file meanwhile reads as empty until the next Refresh
    for (qint64 rowid : wanted)
        if (!m_cache.contains(rowid))
            m_cache.insert(rowid, QVector<QVariant>(columns));
}

QVector<QVariant> Table::rowValues(int index) const
{
    const qint64 rowid = m_order[size_t(index)];
    auto it = m_cache.constFind(rowid);
    if (it == m_cache.constEnd()) {
        // fetchBlock leaves an entry for this row even when it has gone from the file, so the
        // second lookup can be dereferenced.
        fetchBlock(index);
        it = m_cache.constFind(rowid);
    }
    return *it;
}

int Table::indexOfBookmark(Bookmark rowid) const
{
    // Without sort keys the list ascends by rowid and can be searched by halves; with keys the
    // rowids are in no numeric order and the list is walked.
    if (m_sort.isEmpty()) {
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), rowid);
        return it != m_order.end() && *it == rowid ? int(it - m_order.begin()) : -1;
    }
    const auto it = std::find(m_order.begin(), m_order.end(), rowid);
    return it != m_order.end() ? int(it - m_order.begin()) : -1;
}

// Returns all the fields, since compareRows picks keys by field index. A miss reads just that row
// and leaves the cache as it is; a search among a million rows makes about 20 such reads at most.
QVector<QVariant> Table::sortValuesOf(qint64 rowid) const
{
    if (auto it = m_cache.constFind(rowid); it != m_cache.constEnd())
        return *it;
    SqliteStatement row(m_connection.handle(),
                        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columnList(), quoted(m_table)));
    row.bind(1, rowid);
    QVector<QVariant> values(int(fields().size()));
    if (row.step())
        for (int c = 0; c < values.size(); ++c)
            values[c] = SqliteValues::column(row.get(), c);
    return values;
}

int Table::compareRows(const QVector<QVariant> &a, qint64 rowA, const QVector<QVariant> &b, qint64 rowB) const
{
    for (const SortKey &k : m_sort) {
        const bool noCase = isTextual(fields()[size_t(k.field)]->kind());
        const int c = SqliteValues::compare(a[k.field], b[k.field], noCase);
        if (c != 0)
            return k.descending ? -c : c;
    }
    // Ties go by ascending rowid even when the keys descend, as in the forward orderClause.
    return rowA < rowB ? -1 : (rowA > rowB ? 1 : 0);
}

// The row itself must not be in m_order, and its new values must already be in the cache or the
// file. The result is the index of the first row that sorts after it, or the list's size.
int Table::insertionPoint(qint64 rowid) const
{
    const QVector<QVariant> values = sortValuesOf(rowid);
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), rowid, [&](qint64 other, qint64 self) {
        return compareRows(sortValuesOf(other), other, values, self) < 0;
    });
    return int(it - m_order.begin());
}

bool Table::sortKeyModified() const
{
    return std::any_of(m_sort.begin(), m_sort.end(), [&](const SortKey &k) { return modified(k.field); });
}

void Table::edit()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(datasetName()));
    if (editing())
        return;
    m_connection.checkWritable();
    // An empty table has no row to edit, so editing it starts a new one.
    if (isEmpty())
        return append();
    m_modified.fill(false, int(fields().size()));
    setState(Dataset::Editing);
}

void Table::append()
{
    checkBrowseMode();
    m_connection.checkWritable();
    // Taken after checkBrowseMode, since settling a pending edit can move the index; cancel goes
    // back to this position.
    m_indexBeforeInsert = m_index;
    m_buffer = QVector<QVariant>(int(fields().size()));
    m_modified.fill(false, int(fields().size()));
    setState(Dataset::Inserting);
    notifyScroll();
}

void Table::cancel()
{
    if (!editing())
        return;
    if (state() == Dataset::Inserting)
        m_index = m_indexBeforeInsert;
    setState(Browsing);
    moveTo(m_index);
}

void Table::post()
{
    if (!editing())
        return;
    updateRecord();
    // Checked before anything is written or the state changes, so after the error the record is
    // still being edited.
    for (const auto &f : fields())
        if (f->isRequired() && m_buffer[f->index()].isNull())
            throw DataError(QStringLiteral("Field '%1' must have a value").arg(f->name()));

    const bool inserting = state() == Dataset::Inserting;
    qint64 rowid = inserting ? -1 : m_order[size_t(m_index)];
    sqlite3 *db = m_connection.handle();
    if (inserting) {
        QStringList marks;
        for (size_t i = 0; i < fields().size(); ++i)
            marks << QStringLiteral("?");
        SqliteStatement insert(
            db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(m_table), columnList(), marks.join(QLatin1Char(','))));
        for (int i = 0; i < m_buffer.size(); ++i)
            insert.bind(i + 1, m_buffer[i]);
        insert.step();
        // Must be read before anything else is inserted on this handle.
        rowid = sqlite3_last_insert_rowid(db);
    } else {
        QStringList sets;
        QVector<QVariant> values;
        for (const auto &f : fields()) {
            // Only changed columns are named, so what another program wrote to the others stays in
            // the file.
            if (modified(f->index())) {
                sets << quoted(f->name()) + QStringLiteral(" = ?");
                values << m_buffer[f->index()];
            }
        }
        if (!sets.isEmpty()) {
            SqliteStatement update(
                db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(m_table), sets.join(QStringLiteral(", "))));
            for (int i = 0; i < values.size(); ++i)
                update.bind(i + 1, values[i]);
            // The rowid takes the mark after the values: with two changed fields they are 1 and 2,
            // and the rowid is 3.
            update.bind(int(values.size()) + 1, rowid);
            update.step();
            // SQLite counts a matched row even if its values stay the same, so zero means that the
            // row no longer exists.
            if (sqlite3_changes(db) == 0)
                return dropVanishedRow();
        }
    }
    m_connection.noteWrite(this);

    const bool reorder = inserting || sortKeyModified();
    // Comes before insertionPoint, which takes the row's new key values from the cache.
    m_cache.insert(rowid, m_buffer);
    if (reorder) {
        // The old entry would break the sorted order that the search needs. With keys 10, 20, 30
        // and the 20 changed to 40, the list shrinks to 10, 30 and the row goes in at index 2.
        if (!inserting)
            m_order.erase(m_order.begin() + m_index);
        const int at = insertionPoint(rowid);
        m_order.insert(m_order.begin() + at, rowid);
        m_index = at;
    }
    m_modified.fill(false, int(fields().size()));
    setState(Browsing);
    if (reorder)
        notifyRows();
    notifyScroll();
}

void Table::dropVanishedRow()
{
    // the row has gone from the file (another program deleted it): it must not be shown as saved
    const qint64 rowid = m_order[size_t(m_index)];
    m_order.erase(m_order.begin() + m_index);
    m_cache.remove(rowid);
    setState(Browsing);
    moveTo(m_index, false);
    notifyRows();
    notifyScroll();
    // Thrown last, when the list, the cache and the state agree again and the views have been
    // told.
    throw DataError(QStringLiteral("This record is no longer in the book %1 (another program may have deleted it), "
                                   "so the changes to it were not saved.")
                        .arg(m_connection.path()));
}

void Table::remove()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(datasetName()));
    // A record being inserted is not in the file yet, so giving it up is all there is to delete.
    if (state() == Dataset::Inserting)
        return cancel();
    cancel();
    if (isEmpty())
        return;
    m_connection.checkWritable();
    const qint64 rowid = m_order[size_t(m_index)];
    SqliteStatement remove(m_connection.handle(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)));
    remove.bind(1, rowid);
    remove.step();
    m_connection.noteWrite(this);
    // The index now names the row that followed the deleted one. A row already deleted by another
    // program leaves the list in the same way.
    m_order.erase(m_order.begin() + m_index);
    m_cache.remove(rowid);
    moveTo(m_index, false);
    notifyRows();
    notifyScroll();
}

bool Table::locateFirstBetween(const QString &fieldName, const QVariant &low, const QVariant &high)
{
    const Field &f = *field(fieldName);
    QVariant from, to;
    try {
        from = f.toStored(low);
        to = f.toStored(high);
    } catch (const DataError &) {
        return false; // bounds the field cannot hold take in no row
    }
    // The filter and the order are the table's own, so the match is the first one a user walking
    // the rows would meet.
    SqliteStatement match(m_connection.handle(),
                          QStringLiteral("SELECT rowid FROM %1 WHERE %2 BETWEEN ?1 AND ?2%3 ORDER BY %4 LIMIT 1")
                              .arg(quoted(m_table), quoted(f.name()), andFilter(), orderClause()));
    match.bind(1, from);
    match.bind(2, to);
    return match.step() && goToBookmark(sqlite3_column_int64(match.get(), 0));
}

int Table::findFirst(int field, const QVariant &stored)
{
    // the first match in the table's own order: the order index leads to it without reading
    // every match
    const Field &f = *fields()[size_t(field)];
    // IS, unlike =, lets a NULL find a NULL. BINARY makes text match letter for letter although
    // the order ignores case.
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 IS ?%3%4 ORDER BY %5 LIMIT 1")
                            .arg(quoted(m_table), quoted(f.name()),
                                 isTextual(f.kind()) ? QStringLiteral(" COLLATE BINARY") : QString(), andFilter(), orderClause());
    SqliteStatement match(m_connection.handle(), sql);
    match.bind(1, stored);
    // A match added to the file since the last refresh is not in m_order and also gives -1.
    return match.step() ? indexOfBookmark(sqlite3_column_int64(match.get(), 0)) : -1;
}
