#include "ui/controls/DBChoice.h"

#include "ui/controls/FieldLink.h"
#include "ui/controls/Guard.h"

#include "ui/controls/Look.h"
#include "ui/controls/TextValidator.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    Look::readableWhenDisabled(this);
    // every way the choice changes: mouse, keyboard, assistive technology
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            chooseItem(index);
    });
}

DBComboBox::~DBComboBox()
{
    // The link is asked whether it is alive before its dataset is touched, since the list may
    // outlast the dataset.
    if (m_link && m_link->alive())
        m_link->dataset().detachUpdater(this);
}

void DBComboBox::setDataField(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(this, source, fieldName, [this] { showField(); });
    // setOwnItemsOnly makes the same check, so the length limit is applied whichever of the two is
    // called first.
    if (m_rules && m_link->field().kind() == FieldKind::Text)
        m_rules->setMaxChars(m_link->field().size());
    m_link->dataset().attachUpdater(this);
    showField();
}

void DBComboBox::setOwnItemsOnly(bool only)
{
    // Comes first because a list that is not editable has no line edit for the validator and the
    // connection below.
    setEditable(!only);
    if (!only) {
        m_rules = new TextValidator(this);
        m_rules->setLetterCase(m_upper ? TextValidator::Upper : TextValidator::AsTyped);
        if (m_link && m_link->field().kind() == FieldKind::Text)
            m_rules->setMaxChars(m_link->field().size());
        lineEdit()->setValidator(m_rules);
        connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
            if (m_showing || !m_link)
                return;
            if (!isEnabled())
                return showField();
            // putting the row into editing must not show the stored value over what is typed
            m_showing = true;
            if (!m_link->editing())
                guarded(this, [this] { m_link->edit(); });
            m_showing = false;
            // Text counts as pending only if the row really went into editing; otherwise
            // updateRecord leaves the field alone.
            m_pending = m_link->editing();
        });
    }
}

void DBComboBox::setUpperCase(bool upper)
{
    m_upper = upper;
    if (m_rules)
        m_rules->setLetterCase(upper ? TextValidator::Upper : TextValidator::AsTyped);
}

void DBComboBox::showField()
{
    // The m_showing test also stops the call that may come back through the link while the text
    // handler is starting an edit.
    if (!m_link || m_showing)
        return;
    m_showing = true;
    m_pending = false;
    const QString text = m_link->dataset().isActive() ? m_link->field().asString() : QString();
    // A value missing from the list gives -1 and selects nothing. Selecting nothing also clears
    // the edit box, so the text is set after the index: a stored "Blue" that is not among the
    // items still reads "Blue" when typing is allowed.
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(text);
    m_showing = false;
}

void DBComboBox::chooseItem(int index)
{
    // The index is -1 when the list loses its selection, which is no choice to store.
    if (!m_link || index < 0 || index >= count())
        return;
    if (!isEnabled())
        return showField(); // a locked list takes no choice
    guarded(this, [this, index] {
        m_link->edit();
        m_link->field().setAsString(itemText(index));
    });
    // Shows the field's value in place of the pick and clears m_pending, which the list's own text
    // change may have set.
    showField();
}

void DBComboBox::updateRecord()
{
    if (!m_pending)
        return;
    m_link->field().setAsString(currentText());
    // Cleared only after the field has taken the text; if setAsString throws, the text stays
    // pending for the next attempt.
    m_pending = false;
}

void DBComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // the focus coming back with the window, or from the list's own drop-down, is no entry
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit entered();
}

void DBComboBox::keyPressEvent(QKeyEvent *event)
{
    // a Space is part of the name being typed to find an item ("New Zealand"), not a call for the
    // drop-down, which Alt+Down and F4 open
    if (!isEditable() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(" "));
        return QComboBox::keyPressEvent(&typed);
    }
    QComboBox::keyPressEvent(event);
}

DBRadioGroup::DBRadioGroup(const QString &caption, const QStringList &items, const QStringList &values, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_values(values)
    , m_buttons(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->setObjectName(items[i]);
        m_buttons->addButton(button, i);
        column->addWidget(button);
    }
    setTabStop();
    Look::readableWhenDisabled(this);
    // every way an item is selected: mouse, keyboard, assistive technology (its toggle action)
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!m_showing && checked)
            setItemIndex(id);
    });
}

void DBRadioGroup::setTabStop()
{
    // Tab lands on the checked item (the first when none is), where the arrows move the choice
    // from; Qt keeps the tab stop on the item that last had the focus, which a choice made by the
    // program (a new record, another row) leaves behind
    QAbstractButton *stop = m_buttons->checkedButton();
    if (!stop && !m_buttons->buttons().isEmpty())
        stop = m_buttons->buttons().first();
    for (QAbstractButton *b : m_buttons->buttons())
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(stop);
}

void DBRadioGroup::setDataField(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(this, source, fieldName, [this] { showField(); });
    showField();
}

int DBRadioGroup::itemIndex() const
{
    return m_values.indexOf(m_value);
}

void DBRadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_values.size())
        return;
    if (!isEnabled())
        return showField(); // a locked group takes no choice
    // Uses m_link directly, so setDataField has to come before any choice.
    guarded(this, [this, index] {
        m_link->edit();
        m_link->field().setAsString(m_values[index]);
    });
    showField();
}

void DBRadioGroup::showField()
{
    setShown(m_link->dataset().isActive() ? m_link->field().asString() : QString());
}

void DBRadioGroup::setShown(const QString &value)
{
    const int index = m_values.indexOf(value);
    m_showing = true;
    m_buttons->setExclusive(false); // so that no item can be selected
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(m_buttons->id(b) == index);
    m_buttons->setExclusive(true);
    m_showing = false;
    setTabStop();
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}
