#pragma once
#include "core/Dataset.h"

#include <QHash>
#include <memory>
#include <vector>

class Connection;
class SqliteStatement;

// A table of the book. The order of its rows is kept as a list of rowids (the tables have no
// primary key); row values are fetched in small blocks when they are asked for, so a ledger of a
// million entries opens without reading a million rows of values.
class Table : public Dataset {
    Q_OBJECT
public:
    Table(Connection &connection, const QString &objectName, const QString &tableName, const QList<FieldDef> &fields,
          const QString &indexFieldNames, QObject *parent = nullptr);
    ~Table() override;

    void open() override;
    // Throws, naming the table or column, when the file lacks one that is declared.
    void checkColumns();
    // An index on the sort keys, followed by the columns a statement over the whole table in its
    // order reads (so it never visits the rows), made again when the book holds an earlier form;
    // throws DataError when it cannot be made.
    void ensureIndex(const QStringList &covering = {});
    void refresh() override;
    // The rows' values are read again (another statement has changed them); their order stays.
    void refreshValues();
    Connection &connection() const { return m_connection; }
    QVariant valueAtNoWait(int row, int field) const override;
    void edit() override;
    void append() override;
    void post() override;
    void cancel() override;
    void remove() override;

    // Moves to the first row, in the table's order, whose field lies from low to high (both
    // included); without one the position stays.
    bool locateFirstBetween(const QString &fieldName, const QVariant &low, const QVariant &high);

    // Only the rows that meet an SQL condition over the table's columns are its rows: walking,
    // Locate and Refresh see no other. A row posted that no longer meets it stays until the next
    // Refresh. An empty condition keeps every row; an open table is read again (a pending edit
    // is posted first).
    void setFilter(const QString &condition);
    QString filter() const { return m_filter; }

    QString indexFieldNames() const { return m_indexFieldNames; }
    // The ORDER BY terms of the table's order (text keys without regard to letter case, then
    // rowid): a statement that must see the rows as the program does uses exactly these.
    enum Direction { Forward, Reversed };
    QString orderClause(Direction direction = Forward) const;
    void setIndexFieldNames(const QString &names); // re-sorts an open table

protected:
    int rowCount() const override { return int(m_order.size()); }
    QVector<QVariant> rowValues(int index) const override;
    int findFirst(int field, const QVariant &stored) override;
    Bookmark bookmarkOf(int index) const override { return m_order[size_t(index)]; }
    int indexOfBookmark(Bookmark rowid) const override;
    void clearRows() override;

private:
    struct SortKey {
        int field;
        bool descending;
    };

    void loadOrder();
    // " WHERE <the filter>", " AND <the filter>" or nothing: the filter in a statement over the table.
    QString whereFilter() const;
    QString andFilter() const;
    QString columnList() const;
    void fetchBlock(int index) const;
    QVector<QVariant> sortValuesOf(qint64 rowid) const;
    int compareRows(const QVector<QVariant> &a, qint64 rowA, const QVector<QVariant> &b, qint64 rowB) const;
    int insertionPoint(qint64 rowid) const;
    bool sortKeyModified() const;
    [[noreturn]] void dropVanishedRow();

    Connection &m_connection;
    QString m_table;
    QString m_indexFieldNames;
    QString m_filter;
    QList<SortKey> m_sort;
    std::vector<qint64> m_order;
    mutable QHash<qint64, QVector<QVariant>> m_cache;
    mutable std::unique_ptr<SqliteStatement> m_blockStatement;
    int m_indexBeforeInsert = -1;
};
