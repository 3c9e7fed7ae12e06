#pragma once
#include "core/Dataset.h"

#include <QMap>
#include <QStringList>
#include <memory>

class Connection;
class SqliteStatement;

// The statement text of a query, built line by line.
class SqlText {
public:
    void clear() { m_lines.clear(); }
    void add(const QString &line) { m_lines << line; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// A named parameter (":pNome") of a query.
class Param {
public:
    void setAsString(const QString &text) { m_value = text; }
    void setAsInteger(qint64 value) { m_value = value; }
    void setAsFloat(double value) { m_value = value; }
    // reaches SQLite as "yyyy-mm-dd hh:mm:ss"
    void setAsDateTime(const QDateTime &moment) { m_value = moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
    const QVariant &value() const { return m_value; }

private:
    QVariant m_value;
};

// A read-only SELECT on the connection. Its rows are read whole when it opens, or, for a long
// report read first to last, as they are reached.
class Query : public Dataset {
    Q_OBJECT
public:
    // Without declared fields, the fields are the statement's columns, typed by what they hold.
    Query(Connection &connection, const QString &objectName, const QList<FieldDef> &fields = {}, QObject *parent = nullptr);
    ~Query() override;

    SqlText &sql() { return m_sql; }
    // The rows' order on this side, as a table's ("Flx_Data Asc;Flx_Mes Asc"): letters without
    // regard to case, as the book's own order has them.
    void setIndexFieldNames(const QString &names);
    Param &param(const QString &name) { return m_params[name]; }
    // Rows read as the cursor reaches them, one ahead: the first rows are there at once, and the
    // count is of the rows read so far. Without an order of this side.
    void setReadAsReached(bool on) { m_asReached = on; }
    // Read as reached, and each row forgotten once the cursor has passed it: a long report read
    // first to last holds a row or two, not every row. Only forward walking is left; a bookmark
    // of a row forgotten leads nowhere.
    void setReadOnce(bool on) { m_asReached = m_once = on; }

    void open() override;
    void refresh() override;
    void rewind() override;
    bool moreToRead() const override { return m_reading && !m_reading->done; }
    void readMore(int rows) override { readUpTo(int(m_forgotten + m_rows.size()) + rows - 1); }

protected:
    int rowCount() const override { return int(m_forgotten + m_rows.size()); }
    QVector<QVariant> rowValues(int index) const override;
    int findFirst(int field, const QVariant &stored) override;
    Bookmark bookmarkOf(int index) const override { return index; }
    int indexOfBookmark(Bookmark bookmark) const override;
    void clearRows() override;

private:
    void readRows();
    void readUpTo(int index) const; // rows up to that index, where there are so many

    // The statement of a query whose rows are still being read.
    struct Reading {
        ~Reading();
        std::unique_ptr<SqliteStatement> statement;
        QList<int> columnOf; // the statement's column of each field; -1: none
        bool done = false;
    };

    Connection &m_connection;
    bool m_declared;
    SqlText m_sql;
    QMap<QString, Param> m_params;
    QStringList m_sortFields;
    bool m_asReached = false;
    bool m_once = false;
    mutable qsizetype m_forgotten = 0; // rows passed and let go: m_rows[0] is the row of that index
    // read on as the cursor moves, which a reader of a row may do
    mutable std::unique_ptr<Reading> m_reading;
    mutable QVector<QVector<QVariant>> m_rows;
};
