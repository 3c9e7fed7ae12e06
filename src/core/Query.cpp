/*
 * Runs one SELECT and hands its rows out by index, read whole at opening or stepped through as the
 * cursor moves. readRows starts the statement and settles the fields, and readUpTo steps it on as
 * far as a row is wanted. The rows held are a window: m_rows[0] is row m_forgotten of the result,
 * so each index is shifted by that much. m_reading lives only while the statement may have more to
 * give, and dropping it ends the statement.
 */
#include "core/Query.h"

#include "core/Connection.h"
#include "core/DataError.h"

#include "core/Sqlite.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

Query::Query(Connection &connection, const QString &objectName, const QList<FieldDef> &fields, QObject *parent)
    : Dataset(objectName, parent)
    , m_connection(connection)
    , m_declared(!fields.isEmpty())
{
    setFieldDefs(fields);
    m_connection.attach(this);
}

// The connection is held by reference and called here, so it must outlive the query.
Query::~Query()
{
    m_connection.detach(this);
}

namespace {
// A NULL falls to Text, so a column that is NULL in the first row becomes a text field whatever
// later rows hold.
FieldKind kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FieldKind::Integer;
    case QMetaType::Double:
        return FieldKind::Float;
    default:
        return FieldKind::Text;
    }
}
}

// Defined here because the header only declares SqliteStatement, and a unique_ptr needs the whole
// type to destroy it.
Query::Reading::~Reading() = default;

void Query::readRows()
{
    m_reading.reset();
    auto reading = std::make_unique<Reading>();
    reading->statement = std::make_unique<SqliteStatement>(m_connection.handle(), m_sql.text());
    SqliteStatement &q = *reading->statement;
    // SQLite numbers parameters from 1, so an index of 0 means the statement has no such parameter
    // and the value is passed over.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        if (const int index = q.parameterIndex(QLatin1Char(':') + it.key()))
            q.bind(index, it.value().value());
    const int columns = q.columnCount();
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << q.columnName(c).toLower();
    m_rows.clear();
    m_forgotten = 0;
    if (!m_declared) {
        // typed by what the first row holds
        const bool any = q.step();
        QList<FieldDef> defs;
        QVector<QVariant> first(columns);
        for (int c = 0; c < columns; ++c) {
            first[c] = SqliteValues::column(q.get(), c);
            defs.append({names[c], any ? kindOf(first[c]) : FieldKind::Text});
        }
        setFieldDefs(defs);
        if (any)
            m_rows.append(first);
        reading->done = !any;
    }
    // declared fields take the columns of the same name
    for (const auto &f : fields())
        reading->columnOf << int(m_declared ? names.indexOf(f->name().toLower()) : f->index());
    m_reading = std::move(reading);
    // Sorting on this side needs every row in hand, so an order given here overrides reading as
    // reached.
    if (!m_asReached || !m_sortFields.isEmpty())
        readUpTo(std::numeric_limits<int>::max());
    else
        readUpTo(1); // one row ahead: whether there is a next is known
    if (!m_sortFields.isEmpty()) {
        QList<QPair<int, bool>> keys; // field, compared without regard to case
        for (const QString &name : m_sortFields) {
            const Field *f = field(name);
            keys.append({f->index(), f->kind() == FieldKind::Text || f->kind() == FieldKind::Date});
        }
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
            for (const auto &[field, noCase] : keys)
                if (const int c = SqliteValues::compare(a[field], b[field], noCase))
                    return c < 0;
            return false;
        });
    }
}

void Query::readUpTo(int index) const
{
    if (!m_reading)
        return;
    SqliteStatement &q = *m_reading->statement;
    const QList<int> &columnOf = m_reading->columnOf;
    // With 5 rows forgotten and 2 held, rows 5 and 6 are in hand; asking for row 7 steps once.
    while (!m_reading->done && m_forgotten + m_rows.size() <= index) {
        if (!q.step()) {
            m_reading->done = true;
            break;
        }
        QVector<QVariant> row(int(columnOf.size()));
        for (qsizetype i = 0; i < columnOf.size(); ++i)
            if (columnOf[i] >= 0)
                row[int(i)] = SqliteValues::column(q.get(), columnOf[i]);
        m_rows.append(std::move(row));
    }
    if (m_reading->done)
        m_reading.reset(); // the statement ends: the book is free of its reading
}

QVector<QVariant> Query::rowValues(int index) const
{
    // Passed rows go before new ones are read, which keeps the window small. With rows 0 and 1
    // held, asking for row 1 drops row 0 and reads row 2; asking for row 3 drops both and reads
    // rows 2 to 4.
    if (m_once && index > m_forgotten) {
        const qsizetype passed = std::min<qsizetype>(index - m_forgotten, m_rows.size());
        m_rows.remove(0, passed);
        m_forgotten += passed;
    }
    readUpTo(index + 1);
    if (index < m_forgotten)
        throw DataError(QStringLiteral("The rows of %1 are read once, first to last: row %2 is no longer held")
                            .arg(datasetName())
                            .arg(index + 1));
    return m_rows[index - m_forgotten];
}

void Query::clearRows()
{
    m_reading.reset();
    m_rows.clear();
    m_rows.squeeze();
    m_forgotten = 0;
}

// Only the first word of each part is kept, so "Flx_Data Asc;Flx_Mes Asc" gives two names and the
// sort is ascending. It takes effect at the next reading of the rows.
void Query::setIndexFieldNames(const QString &names)
{
    m_sortFields.clear();
    for (const QString &part : names.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (const QString name = part.simplified().section(QLatin1Char(' '), 0, 0); !name.isEmpty())
            m_sortFields << name;
}

void Query::open()
{
    if (isActive())
        return;
    readRows();
    setOpened(0);
}

// Forgotten rows come back only by running the statement again; while row 0 is still held, moving
// the cursor is enough.
void Query::rewind()
{
    if (m_once && m_forgotten > 0 && isActive())
        readRows();
    first();
}

// The place is kept by row number, not by record: rows added or removed ahead of it put another
// record there.
void Query::refresh()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(datasetName()));
    const int index = m_index;
    readRows();
    moveTo(index, false);
    notifyRows();
    notifyScroll();
}

// Looks only through the rows held now, so -1 says nothing of rows not yet read or already
// forgotten. NULL matches only NULL; other values are compared in their stored form.
int Query::findFirst(int field, const QVariant &stored)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant &v = m_rows[i][field];
        if (v.isNull() == stored.isNull() && (v.isNull() || fields()[size_t(field)]->toStored(v) == stored))
            return int(m_forgotten + i);
    }
    return -1;
}

int Query::indexOfBookmark(Bookmark bookmark) const
{
    return bookmark >= m_forgotten && bookmark < m_forgotten + m_rows.size() ? int(bookmark) : -1;
}
