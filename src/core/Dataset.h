#pragma once
#include "core/Field.h"

#include <QObject>
#include <QVector>
#include <memory>
#include <vector>

// A bound control whose typed text is not yet in its field: the dataset asks it to write that
// text before a row is posted.
class RecordUpdater {
public:
    virtual ~RecordUpdater() = default;
    virtual void updateRecord() = 0; // throws DataError when the field rejects the text
};

// What every dataset (table or query) shares: its fields, the current row, walking the rows in
// order, the state, bookmarks and the notices that bound controls follow.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browsing, Editing, Inserting };
    using Bookmark = qint64;

    explicit Dataset(const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    const QString &datasetName() const { return m_name; }
    State state() const { return m_state; }
    bool isActive() const { return m_state != Inactive; }
    bool editing() const { return m_state == Editing || m_state == Inserting; }

    virtual void open() = 0;
    void close();
    virtual void refresh() = 0;

    int recordCount() const;
    // Whether rows are still to be read (a query read as its rows are reached), and reading up to
    // that many more of them: a view shows the first rows, then more as it scrolls.
    virtual bool moreToRead() const { return false; }
    virtual void readMore(int rows) { Q_UNUSED(rows); }
    int currentRow() const { return m_index; } // 0-based; -1 when there is no row
    bool isEmpty() const { return recordCount() == 0; }
    bool atEnd() const { return m_eof; }
    bool atStart() const { return m_bof; }
    void first();
    // Back at the first row to walk the rows again: a query read once reads them again from the
    // book.
    virtual void rewind() { first(); }
    void last();
    void next();
    void prior();
    void goTo(int index); // a click in a grid

    // Editing. A read-only dataset refuses.
    virtual void edit();
    virtual void append();
    virtual void post();
    virtual void cancel();
    virtual void remove();

    // Exact and case-sensitive; the first match in the current order. A pending edit is posted
    // first; without a match the position stays.
    bool locate(const QString &fieldName, const QVariant &value);
    // The row locate moves to, found in the same way but without moving (nothing is posted);
    // -1 when no row holds the value.
    int find(const QString &fieldName, const QVariant &value);

    Bookmark bookmark() const;
    bool goToBookmark(Bookmark bookmark);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    Field *findField(const QString &name) const;
    Field *field(const QString &name) const; // throws when there is no such field
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }

    // Bound controls write what is typed but not yet in its field.
    void updateRecord();
    // The current row as it stands, edits included: a window compares it to tell whether the
    // user has changed the record.
    const QVector<QVariant> &currentValues() const { return m_buffer; }

    void attachUpdater(RecordUpdater *updater) { m_updaters.append(updater); }
    void detachUpdater(RecordUpdater *updater) { m_updaters.removeAll(updater); }

    // A row's stored value without moving to it.
    QVariant valueAt(int row, int field) const;
    // The same for showing it (grids and lists paint with this): a book locked by another program
    // fails the read at once instead of holding up the window.
    virtual QVariant valueAtNoWait(int row, int field) const { return valueAt(row, field); }

    // Used by Field.
    QVariant value(int field) const;
    void setValue(int field, const QVariant &stored);
    bool modified(int field) const { return field < m_modified.size() && m_modified[field]; }

signals:
    void scrolled(); // another row (or a new one) is current
    void stateChanged();
    void fieldChanged(int field);
    void rowsChanged(); // rows or their order changed: views read them again

protected:
    void setFieldDefs(const QList<FieldDef> &defs);
    void setState(State s);
    // Moves to a row (clamped) and loads its values; -1 when empty.
    void moveTo(int index, bool notify = true);
    void reloadCurrent();
    void setOpened(int index); // after the rows are read: browse at that row
    void checkBrowseMode();    // moving while editing posts first
    void notifyRows();
    void notifyScroll();
    void notifyState();

    virtual int rowCount() const = 0;
    virtual QVector<QVariant> rowValues(int index) const = 0;
    virtual int findFirst(int field, const QVariant &stored) = 0;
    virtual Bookmark bookmarkOf(int index) const = 0;
    virtual int indexOfBookmark(Bookmark bookmark) const = 0;
    virtual void clearRows() = 0;

    int m_index = -1;
    QVector<QVariant> m_buffer; // the current row's values, edited in place while editing
    QVector<bool> m_modified;

private:
    QString m_name;
    State m_state = Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    QList<RecordUpdater *> m_updaters;
    int m_disabled = 0;
    bool m_eof = true;
    bool m_bof = true;
};
