/*
 * Runs an SQL text on its connection and holds the whole result in memory as the rows of a
 * Dataset. Open and Refresh both go through readRows, which binds the parameters, reads every row,
 * fits the rows to the fields and sorts them. The query stays attached to the connection for its
 * whole life, so the connection can close it, or refresh it after a rollback.
 */
#include "data/Query.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include "data/Sqlite.h"

#include <QRegularExpression>
#include <algorithm>

Query::Query(Connection &connection, const QString &objectName, const QList<FieldDef> &fields, QObject *parent)
    : Dataset(objectName, parent), m_connection(connection), m_declared(!fields.isEmpty())
{
    setFieldDefs(fields);
    m_connection.attach(this);
}

Query::~Query()
{
    // The connection keeps plain pointers to its datasets, so this one must leave its sets before
    // it is gone.
    m_connection.detach(this);
}

namespace {
FieldKind kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FieldKind::Integer;
    case QMetaType::Double:
        return FieldKind::Float;
    // NULL also ends here, as it has no numeric type.
    default:
        return FieldKind::Text;
    }
}
}

void Query::readRows()
{
    SqliteStatement q(m_connection.handle(), m_sql.Text());
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        if (const int index = q.parameterIndex(QLatin1Char(':') + it.key()))
            q.bind(index, it.value().Value());

    const int columns = q.columnCount();
    QVector<QVector<QVariant>> rows;
    while (q.step()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = SqliteValues::column(q.get(), c);
        rows.append(row);
    }
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << q.columnName(c).toLower();
    if (!m_declared) {
        QList<FieldDef> defs;
        // Kinds come from the first row alone: a column that is NULL there, or a result without
        // rows, gives a Text field.
        for (int c = 0; c < columns; ++c)
            defs.append({names[c], rows.isEmpty() ? FieldKind::Text : kindOf(rows.first()[c])});
        setFieldDefs(defs);
    } else {
        // declared fields take the columns of the same name
        for (auto &row : rows) {
            QVector<QVariant> mapped(int(Fields().size()));
            // A declared field without a column of its name gets index -1, for which value()
            // returns an empty QVariant, so it reads as NULL.
            for (const auto &f : Fields())
                mapped[f->Index()] = row.value(int(names.indexOf(f->FieldName().toLower())));
            row = mapped;
        }
    }
    if (!m_sortFields.isEmpty()) {
        QList<QPair<int, bool>> keys; // field, compared without regard to case
        for (const QString &name : m_sortFields) {
            const Field *f = FieldByName(name);
            keys.append({f->Index(), f->Kind() == FieldKind::Text || f->Kind() == FieldKind::Date});
        }
        // Being stable, the sort leaves rows with equal keys in the order the SQL gave them.
        std::stable_sort(rows.begin(), rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
            for (const auto &[field, noCase] : keys)
                if (const int c = SqliteValues::compare(a[field], b[field], noCase))
                    return c < 0;
            return false;
        });
    }
    // Replaced only at the end, so a statement that fails while reading leaves the former rows in
    // place.
    m_rows = rows;
}

void Query::setIndexFieldNames(const QString &names)
{
    m_sortFields.clear();
    // Only the first word of each part counts: "Due; Name DESC" sorts by Due, then Name, both
    // ascending.
    for (const QString &part : names.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (const QString name = part.simplified().section(QLatin1Char(' '), 0, 0); !name.isEmpty())
            m_sortFields << name;
}

void Query::Open()
{
    if (Active())
        return;
    readRows();
    setOpened(0);
}

void Query::Refresh()
{
    if (!Active())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(Name()));
    // The position is kept as a row number, so after rows were added or removed it may fall on
    // another record.
    const int index = m_index;
    readRows();
    moveTo(index, false);
    notifyRows();
    notifyScroll();
}

int Query::findFirst(int field, const QVariant &stored)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant &v = m_rows[i][field];
        // NULL matches only NULL; other values are compared in the field's stored form.
        if (v.isNull() == stored.isNull() && (v.isNull() || Fields()[size_t(field)]->toStored(v) == stored))
            return i;
    }
    return -1;
}

int Query::indexOfBookmark(Bookmark bookmark) const
{
    return bookmark >= 0 && bookmark < m_rows.size() ? int(bookmark) : -1;
}
