/*
 * Implements a one-line and a multi-line box that edit a field in the same steps. The first change
 * calls edit() on the link and sets m_pending, which means the box holds text the field does not
 * have yet. Leaving the box or a call to updateRecord() writes that text, while showField() drops
 * it and shows the field again. Until setDataField() has made the link, typing affects no field.
 */
#include "widgets/DBEdit.h"

#include "data/DataError.h"
#include "widgets/FieldLink.h"
#include "widgets/Guard.h"
#include "widgets/Messages.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
QString shownText(const Field &field)
{
    if (!field.DataSet().Active())
        return QString();
    // A Float field appears in its display format, other kinds as their plain text.
    return field.Kind() == FieldKind::Float ? field.DisplayText() : field.AsString();
}

// Writes typed text; a rejected value is shown and the box takes the focus back.
bool writeOrComplain(QWidget *box, Field &field, const QString &text)
{
    try {
        field.SetAsString(text);
        return true;
    } catch (const DataError &e) {
        Messages::error(e.message(), box);
        // Waits until the focus change in progress is over, as that change would otherwise take
        // the focus away again. With box as the context, the call is dropped if the box is
        // destroyed first.
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
        return false;
    }
}
}

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited comes from the user's edits and not from setText(), so this class needs no
    // m_showing flag as DBMemo does.
    connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
}

DBEdit::~DBEdit()
{
    if (m_link)
        m_link->dataset().detachUpdater(this);
}

void DBEdit::setDataField(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(this, source, fieldName, [this] { showField(); });
    m_link->dataset().attachUpdater(this);
    if (m_link->field().Kind() == FieldKind::Text)
        setMaxLength(m_link->field().Size());
    showField();
}

void DBEdit::setLetterCase(CaseValidator::Case letterCase)
{
    setValidator(new CaseValidator(letterCase, this));
}

Field *DBEdit::field() const
{
    return m_link ? &m_link->field() : nullptr;
}

void DBEdit::showField()
{
    m_pending = false;
    setText(shownText(m_link->field()));
}

void DBEdit::typed()
{
    if (m_pending || !m_link)
        return;
    // Say the field holds "Mill" and the user adds "s": edit() brings "Mill" back, then the saved
    // "Mills" and cursor position 5 are restored. m_pending is set last because showField() clears
    // it.
    const QString text = this->text();
    const int cursor = cursorPosition();
    guarded(this, [this] { m_link->edit(); });
    if (!m_link->editing()) {
        showField();
        return;
    }
    // putting the row into editing showed the stored value again
    setText(text);
    setCursorPosition(cursor);
    m_pending = true;
}

void DBEdit::updateRecord()
{
    if (!m_pending)
        return;
    // If the field rejects the text, the exception goes to the caller and m_pending stays set, so
    // the text still counts as unwritten.
    m_link->field().SetAsString(text());
    m_pending = false;
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_link) {
        // Drops this box's text only; the row stays in editing.
        showField();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_pending && m_link->editing() && writeOrComplain(this, m_link->field(), text()))
        m_pending = false;
    QLineEdit::focusOutEvent(event);
}

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::typed);
}

DBMemo::~DBMemo()
{
    if (m_link)
        m_link->dataset().detachUpdater(this);
}

void DBMemo::setDataField(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(this, source, fieldName, [this] { showField(); });
    m_link->dataset().attachUpdater(this);
    showField();
}

void DBMemo::showField()
{
    m_pending = false;
    m_showing = true;
    setPlainText(shownText(m_link->field()));
    m_showing = false;
}

void DBMemo::typed()
{
    if (m_showing || !m_link)
        return;
    const int size = m_link->field().Size();
    // A size of 0 means no limit. With size 5, "abcdef" and the cursor at 6 become "abcde" and
    // min(6, 5) = 5. m_showing is set because setPlainText() emits textChanged, which would enter
    // typed() again.
    if (size > 0 && toPlainText().size() > size) {
        QTextCursor cursor = textCursor();
        const int at = cursor.position();
        m_showing = true;
        setPlainText(toPlainText().left(size));
        m_showing = false;
        cursor = textCursor();
        cursor.setPosition(std::min(at, size));
        setTextCursor(cursor);
    }
    if (m_pending)
        return;
    const QString text = toPlainText();
    guarded(this, [this] { m_link->edit(); });
    if (!m_link->editing()) {
        showField();
        return;
    }
    m_showing = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_showing = false;
    m_pending = true;
}

void DBMemo::updateRecord()
{
    if (!m_pending)
        return;
    m_link->field().SetAsString(toPlainText());
    m_pending = false;
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    if (m_pending && m_link->editing() && writeOrComplain(this, m_link->field(), toPlainText()))
        m_pending = false;
    QPlainTextEdit::focusOutEvent(event);
}
