/*
 * Ties a date box to one field through a FieldLink. showField() brings the field into the box,
 * changed() puts the row into editing and marks the box as pending, and updateRecord() takes the
 * date back to the field. m_showing keeps the setDate() call in showField() from being taken for a
 * change by the user.
 */
#include "widgets/DBDateEdit.h"

#include "data/DataError.h"
#include "data/Format.h"
#include "widgets/FieldLink.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Messages.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The date that stands for "no date": below any date a book holds, shown as a blank.
const QDate kNoDate(1752, 9, 14);
}

DBDateEdit::DBDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QString::fromLatin1(Format::kScreenDate));
    setCalendarPopup(true);
    setMinimumDate(kNoDate);
    // Qt shows this text whenever the date equals the minimum, which makes kNoDate look blank. It
    // has to be a space, because an empty string turns the feature off.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
    Look::readableWhenDisabled(this);
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::changed);
}

DBDateEdit::~DBDateEdit()
{
    if (m_link && m_link->alive())
        m_link->dataset().detachUpdater(this);
}

void DBDateEdit::setDataField(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(this, source, fieldName, [this] { showField(); });
    m_link->dataset().attachUpdater(this);
    showField();
}

void DBDateEdit::showField()
{
    if (m_showing)
        return;
    m_showing = true;
    m_pending = false;
    QDate shown;
    if (m_link->dataset().Active() && !m_link->field().IsNull())
        shown = Format::parseDate(m_link->field().AsString()).value_or(QDate());
    // A null field, text that does not parse, and a date on or before kNoDate all show as blank.
    setDate(shown.isValid() && shown > kNoDate ? shown : kNoDate);
    m_showing = false;
}

void DBDateEdit::clearDate()
{
    setDate(kNoDate);
}

void DBDateEdit::changed()
{
    // Only the first change has work to do here: updateRecord() reads whatever date the box holds
    // when it runs.
    if (m_showing || m_pending || !m_link)
        return;
    if (isReadOnly() || !isEnabled())
        return showField();
    // putting the row into editing must not show the stored date over the one being given
    m_showing = true;
    guarded(this, [this] { m_link->edit(); });
    m_showing = false;
    // The row could not be put into editing, so the stored date comes back.
    if (!m_link->editing())
        return showField();
    m_pending = true;
}

void DBDateEdit::updateRecord()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (isEmpty())
        m_link->field().Clear();
    else
        m_link->field().SetAsDateTime(QDateTime(date(), QTime(0, 0)));
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    // With only part of the date selected, the key goes to Qt, which edits that part.
    const bool wholeDate = lineEdit()->selectedText() == lineEdit()->text() || isEmpty();
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && wholeDate && !isReadOnly()) {
        clearDate();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_pending && m_link->editing())
        guarded(this, [this] { updateRecord(); });
    QDateEdit::focusOutEvent(event);
    emit left();
}
