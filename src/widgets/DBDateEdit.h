#pragma once
#include "data/Dataset.h"

#include <QDateEdit>

class DataSource;
class FieldLink;

// A date box bound to a date field, MM/dd/yyyy, with a drop-down calendar. An empty date shows
// blank; Delete or Backspace over the whole date empties it. A change, however it comes (typed,
// picked in the calendar, set by assistive technology), puts the row into editing and is written
// to the field when the box is left or the row is posted. A read-only box takes no change.
class DBDateEdit : public QDateEdit, public RecordUpdater {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    ~DBDateEdit() override;

    void setDataField(DataSource &source, const QString &fieldName);
    bool isEmpty() const { return date() == minimumDate(); }
    void clearDate();
    void updateRecord() override;

signals:
    void left(); // the box has lost the focus, its date written

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void changed();

    FieldLink *m_link = nullptr;
    bool m_showing = false;
    bool m_pending = false;
};
