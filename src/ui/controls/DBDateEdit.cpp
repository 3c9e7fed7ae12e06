/*
 * Adds a date mask and a drop-down calendar to the bound edit box. Typed or picked, a date ends up
 * as text in the box, and the base class carries it to the field from there. Reading it back
 * parses that text, with the mask's bare separators counted as empty.
 */
#include "ui/controls/DBDateEdit.h"

#include "core/DataError.h"
#include "core/Format.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

DBDateEdit::DBDateEdit(QWidget *parent)
    : DBEdit(parent)
    , m_calendarButton(new QToolButton(this))
{
    setInputMask(QStringLiteral("99/99/9999"));
    m_calendarButton->setObjectName(QStringLiteral("calendarButton"));
    m_calendarButton->setText(QStringLiteral("▾"));
    m_calendarButton->setToolTip(QStringLiteral("Choose a date (Alt+Down)"));
    m_calendarButton->setAccessibleName(QStringLiteral("Choose a date"));
    m_calendarButton->setFocusPolicy(Qt::NoFocus);
    m_calendarButton->setCursor(Qt::ArrowCursor);
    connect(m_calendarButton, &QToolButton::clicked, this, &DBDateEdit::showCalendar);
    setTextMargins(0, 0, 20, 0);
}

// With nothing typed the mask still leaves its two slashes in text(), so they are taken out before
// the test.
bool DBDateEdit::isEmpty() const
{
    return text().remove(QLatin1Char('/')).trimmed().isEmpty();
}

QDate DBDateEdit::date() const
{
    return isEmpty() ? QDate() : QDate::fromString(text(), QString::fromLatin1(Format::kScreenDate));
}

QDate DBDateEdit::typedDate() const
{
    const QDate day = date();
    if (!day.isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date").arg(displayText()));
    return day;
}

void DBDateEdit::setDate(const QDate &date)
{
    if (isReadOnly() || !isEnabled())
        return;
    // Changing the text takes the same textChanged path as typing, which is what puts the row into
    // editing.
    setText(date.isValid() ? Format::date(date) : QString());
}

void DBDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    if (date().isValid())
        calendar->setSelectedDate(date());
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate &chosen) {
        setDate(chosen);
        calendar->close();
        setFocus();
    });
    // A single click is passed on as activated, so one click picks the day just as Enter does.
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down)
        return showCalendar();
    DBEdit::keyPressEvent(event);
}

void DBDateEdit::resizeEvent(QResizeEvent *event)
{
    DBEdit::resizeEvent(event);
    // The 20 pixels match the text margin set in the constructor: in a box 100 wide the button
    // covers 80 to 98.
    m_calendarButton->setGeometry(width() - 20, 1, 19, height() - 2);
}
