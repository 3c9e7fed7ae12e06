#include "ui/controls/DBEdit.h"

#include "core/DataError.h"
#include "core/DataSource.h"
#include "core/Format.h"
#include "ui/controls/FieldLink.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"

#include <QKeyEvent>
#include <QTimer>

TextBinding::TextBinding(QWidget *box, std::function<QString()> text, std::function<void(const QString &)> setText)
    : m_box(box)
    , m_text(std::move(text))
    , m_setText(std::move(setText))
{
}

TextBinding::~TextBinding()
{
    if (m_link && m_link->alive())
        m_link->dataset().detachUpdater(this);
}

void TextBinding::bind(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(m_box, source, fieldName, [this] { showField(); });
    m_link->dataset().attachUpdater(this);
    showField();
}

void TextBinding::showField()
{
    if (m_entering)
        return;
    m_pending = false;
    m_refused.clear();
    const Field &field = m_link->field();
    m_showing = true;
    if (!field.dataset().isActive())
        m_setText(QString());
    else
        m_setText((field.kind() == FieldKind::Float || field.kind() == FieldKind::Money) && !m_plainNumbers ? field.displayText()
                                                                                                            : field.asString());
    m_showing = false;
}

void TextBinding::changed()
{
    if (m_showing || m_pending || !m_link)
        return;
    if (m_box->property("readOnly").toBool())
        return showField();
    // putting the row into editing must not show the stored value over what is being typed
    m_entering = true;
    guarded(m_box, [this] { m_link->edit(); });
    m_entering = false;
    if (!m_link->editing())
        return showField();
    m_pending = true;
}

void TextBinding::showPlainNumbers()
{
    m_plainNumbers = true;
    if (m_link)
        showField();
}

bool TextBinding::left()
{
    if (!m_pending || !m_link->editing())
        return true;
    try {
        m_link->field().setAsString(m_text());
        m_pending = false;
        m_refused.clear();
        return true;
    } catch (const DataError &e) {
        if (m_text() == m_refused)
            return false; // said already: leaving again (to Cancel, say) says nothing more
        Messages::error(e.message(), m_box);
        m_refused = m_text();
        m_saidThisTurn = true;
        QTimer::singleShot(0, m_box, [this] {
            m_saidThisTurn = false;
            m_box->setFocus();
        });
        return false;
    }
}

void TextBinding::updateRecord()
{
    if (!m_pending)
        return;
    try {
        m_link->field().setAsString(m_text());
    } catch (const DataError &e) {
        // Save says why each time, unless the click on it left this box and that said it just
        // now; the user is taken back to the box at fault once the message is read
        QTimer::singleShot(0, m_box, [box = m_box] { box->setFocus(); });
        throw DataError(e.message(), m_saidThisTurn);
    }
    m_pending = false;
}

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_binding(
          this, [this] { return text(); },
          [this](const QString &t) {
              // what the book holds is shown as it is; the rules are for what the user types
              setValidator(nullptr);
              setText(t);
              setValidator(m_rules);
              m_rules->shown(t);
              setCursorPosition(0);
          })
    , m_rules(new TextValidator(this))
{
    setValidator(m_rules);
    connect(this, &QLineEdit::textChanged, this, [this] { m_binding.changed(); });
}

void DBEdit::setDataField(DataSource &source, const QString &fieldName)
{
    if (Field &f = *source.dataset().field(fieldName); f.kind() == FieldKind::Text)
        m_rules->setMaxChars(f.size());
    m_binding.bind(source, fieldName);
}

void DBEdit::setLetterCase(TextValidator::Case letterCase)
{
    m_rules->setLetterCase(letterCase);
}

void DBEdit::setMaxChars(int maxChars)
{
    m_rules->setMaxChars(maxChars);
}

void DBEdit::setNumbersOnly(bool decimals)
{
    m_rules->setAllowed(decimals ? QStringLiteral("0123456789-.") : QStringLiteral("0123456789-"));
    m_binding.showPlainNumbers();
}

Field *DBEdit::field() const
{
    return m_binding.link() ? &m_binding.link()->field() : nullptr;
}

bool DBEdit::event(QEvent *event)
{
    // a box that is only read leaves Ctrl+Home, Ctrl+End, Ctrl+Page Up and Ctrl+Page Down to the
    // window's record navigator instead of moving its own cursor
    if (event->type() == QEvent::ShortcutOverride && isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier
            && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_PageUp
                || key->key() == Qt::Key_PageDown)) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    // Esc first puts the field's value back; with nothing to put back it goes on to the window
    if (event->key() == Qt::Key_Escape && m_binding.link() && m_binding.pending())
        return m_binding.showField();
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    const bool taken = m_binding.left();
    QLineEdit::focusOutEvent(event);
    if (taken)
        emit left();
}

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_binding(
          this, [this] { return toPlainText(); },
          [this](const QString &t) {
              setPlainText(t);
              moveCursor(QTextCursor::Start);
          })
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_binding.showing())
            return;
        keepToField();
        m_binding.changed();
    });
}

void DBMemo::setDataField(DataSource &source, const QString &fieldName)
{
    m_binding.bind(source, fieldName);
}

void DBMemo::keepToField()
{
    const int size = m_binding.link() ? m_binding.link()->field().size() : 0;
    const QString text = toPlainText();
    const QString kept = Format::clipText(Format::withoutControls(text), size);
    if (kept == text)
        return;
    const int typedUpTo = int(Format::withoutControls(text.left(textCursor().position())).size());
    const int at = std::min(typedUpTo, int(kept.size()));
    QSignalBlocker quiet(this);
    setPlainText(kept);
    QTextCursor cursor = textCursor();
    cursor.setPosition(at);
    setTextCursor(cursor);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    m_binding.left();
    QPlainTextEdit::focusOutEvent(event);
}
