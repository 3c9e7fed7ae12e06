#pragma once
#include "ui/controls/DBEdit.h"

#include <QDate>

class QToolButton;

// A date box bound to a date field: MM/dd/yyyy typed over a mask, so an empty date reads
// "  /  /    ", with a calendar that drops down from its button (or Alt+Down). A text that is not
// a date is refused with "'...' is not a valid date" when the box is left, as any bound box
// refuses what its field cannot hold.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    bool isEmpty() const;
    QDate date() const; // invalid when empty or not a date
    // The date typed; throws DataError "'…' is not a valid date" when it is empty or no date.
    QDate typedDate() const;
    // Gives the box a date as the user would (the row goes into editing); an invalid one empties it.
    void setDate(const QDate &date);
    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_calendarButton;
};
