#include "ui/controls/DBLookupComboBox.h"

#include "core/DataError.h"
#include "core/DataSource.h"
#include "core/Dataset.h"
#include "core/ToldApart.h"
#include "ui/controls/FieldLink.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Look.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
// A key as its field stores it; a value the field cannot hold (a foreign book) stays as it is.
QVariant keyOf(const Field &field, const QVariant &value)
{
    try {
        return field.toStored(value);
    } catch (const DataError &) {
        return value;
    }
}
}

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    Look::readableWhenDisabled(this);
    // every way a row is chosen: mouse, keyboard, assistive technology; the program's own
    // changes are made with the signals blocked
    connect(this, &QComboBox::currentIndexChanged, this, &DBLookupComboBox::choose);
}

void DBLookupComboBox::setDataField(DataSource &source, const QString &fieldName)
{
    m_link = new FieldLink(this, source, fieldName, [this] {
        const Field &f = m_link->field();
        const QVariant value = f.dataset().isActive() && !f.isNull() ? keyOf(f, f.value()) : QVariant();
        if (value != m_key || value.isNull() != m_key.isNull())
            setKeyValue(value);
    });
    setKeyValue(QVariant());
}

void DBLookupComboBox::choose(int index)
{
    if (index < 0 || index >= m_keys.size())
        return;
    if (!isEnabled())
        return showKey(); // a locked list takes no choice
    const QVariant key = m_keys[index];
    if (m_link) {
        // putting the row into editing shows its stored value again
        guarded(this, [&] {
            m_link->edit();
            m_link->field().setValue(key);
        });
    }
    setKeyValue(key);
    emit keyChosen(key);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // a Space is part of the name being typed ("Account 01"); Alt+Down and F4 open the list
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(" "));
        return QComboBox::keyPressEvent(&typed);
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::setListSource(DataSource *list, const QString &keyField, const QString &listField)
{
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    connect(&list->dataset(), &Dataset::rowsChanged, this, &DBLookupComboBox::reload);
    reload();
}

void DBLookupComboBox::setTellApart(const QString &field, const std::function<QString(const QString &)> &wording)
{
    m_tellApartField = field;
    m_tellApartWording = wording;
    reload();
}

void DBLookupComboBox::reload()
{
    QStringList names;
    QVariantList keys;
    Dataset &list = m_list->dataset();
    try {
        if (list.isActive()) {
            const Field *key = list.field(m_keyField);
            const Field *shown = list.field(m_listField);
            for (int row = 0; row < list.recordCount(); ++row) {
                names << shown->textOf(list.valueAtNoWait(row, shown->index()));
                keys << keyOf(*key, list.valueAtNoWait(row, key->index()));
            }
            if (!m_tellApartField.isEmpty()) {
                const Field *apart = list.field(m_tellApartField);
                names = toldApart(
                    names,
                    [&](int row) {
                        const QString text = apart->textOf(list.valueAtNoWait(row, apart->index()));
                        return m_tellApartWording ? m_tellApartWording(text) : text;
                    },
                    [&](int row) { return keys[row].toString(); });
            }
        }
    } catch (const DataError &e) {
        // the book cannot be read just now: the list stays as it was and is read again later
        ReadFailure::report(e.message());
        QTimer::singleShot(ReadFailure::kRetryMs, this, &DBLookupComboBox::reload);
        return;
    }
    ReadFailure::recovered();
    QSignalBlocker quiet(this);
    clear();
    addItems(names);
    m_keys = keys;
    showKey();
}

void DBLookupComboBox::setKeyValue(const QVariant &key)
{
    m_key = key;
    showKey();
    locateKey();
}

void DBLookupComboBox::showKey()
{
    QSignalBlocker quiet(this);
    int index = -1;
    for (int i = 0; i < m_keys.size() && !m_key.isNull(); ++i) {
        if (m_keys[i] == m_key) {
            index = i;
            break;
        }
    }
    setCurrentIndex(index);
}

void DBLookupComboBox::locateKey()
{
    if (!m_list || !m_list->dataset().isActive() || m_key.isNull())
        return;
    guarded(this, [this] { m_list->dataset().locate(m_keyField, m_key); });
}
