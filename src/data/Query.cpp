#include "data/Query.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

Query::Query(Connection &connection, const QString &objectName, const QList<FieldDef> &fields, QObject *parent)
    : Dataset(objectName, parent), m_connection(connection), m_declared(!fields.isEmpty())
{
    setFieldDefs(fields);
    m_connection.attach(this);
}

Query::~Query()
{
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
    default:
        return FieldKind::Text;
    }
}
}

void Query::readRows()
{
    m_connection.Connect();
    QSqlQuery q(m_connection.db());
    q.setForwardOnly(true);
    if (!q.prepare(m_sql.Text()))
        throw DataError(q.lastError().text());
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value().Value());
    if (!q.exec())
        throw DataError(q.lastError().text());

    const QSqlRecord record = q.record();
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> row(record.count());
        for (int c = 0; c < record.count(); ++c)
            row[c] = q.value(c);
        rows.append(row);
    }
    if (!m_declared) {
        QList<FieldDef> defs;
        for (int c = 0; c < record.count(); ++c)
            defs.append({record.fieldName(c), rows.isEmpty() ? FieldKind::Text : kindOf(rows.first()[c])});
        setFieldDefs(defs);
    } else {
        // declared fields take the columns of the same name
        for (auto &row : rows) {
            QVector<QVariant> mapped(int(Fields().size()));
            for (const auto &f : Fields())
                mapped[f->Index()] = row.value(record.indexOf(f->FieldName()));
            row = mapped;
        }
    }
    m_rows = rows;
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
        if (v.isNull() == stored.isNull() && (v.isNull() || Fields()[size_t(field)]->toStored(v) == stored))
            return i;
    }
    return -1;
}

int Query::indexOfBookmark(Bookmark bookmark) const
{
    return bookmark >= 0 && bookmark < m_rows.size() ? int(bookmark) : -1;
}
