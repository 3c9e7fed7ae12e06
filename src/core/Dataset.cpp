/*
 * Keeps the current row as an index plus a buffer of its values, while the derived class supplies
 * the rows, the searching and the real editing. Moves first pass checkBrowseMode, which posts a
 * pending edit, then moveTo, which clamps the index and reloads the buffer. Fields read and write
 * that buffer by their index, so a value set here reaches the stored row only through a derived
 * post. Notices to bound controls are held back while controls are disabled.
 */
#include "core/Dataset.h"

#include "core/DataError.h"

Dataset::Dataset(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// Destroys the earlier Field objects, so pointers to them must not be kept. A field's place in
// defs is also its place in the buffer and in rowValues.
void Dataset::setFieldDefs(const QList<FieldDef> &defs)
{
    m_fields.clear();
    for (int i = 0; i < defs.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(*this, i, defs[i]));
}

Field *Dataset::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *Dataset::field(const QString &name) const
{
    if (Field *f = findField(name))
        return f;
    throw DataError(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
}

int Dataset::recordCount() const
{
    return isActive() ? rowCount() : 0;
}

void Dataset::close()
{
    if (!isActive())
        return;
    // The state changes before the rows go, so recordCount is already 0, and the notices come
    // last, when everything reads as closed. A pending edit is dropped, not posted.
    m_state = Inactive;
    clearRows();
    m_index = -1;
    m_buffer.fill(QVariant(), int(m_fields.size()));
    m_eof = m_bof = true;
    notifyRows();
    notifyScroll();
    notifyState();
}

void Dataset::setOpened(int index)
{
    m_state = Browsing;
    // Moves silently, so that views hear of the opening only once the start and end flags are set
    // too.
    moveTo(index, false);
    m_bof = true;
    m_eof = rowCount() == 0;
    notifyRows();
    notifyScroll();
    notifyState();
}

void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    notifyState();
}

void Dataset::reloadCurrent()
{
    m_buffer = m_index >= 0 ? rowValues(m_index) : QVector<QVariant>(int(m_fields.size()));
    m_modified.fill(false, int(m_fields.size()));
}

void Dataset::moveTo(int index, bool notify)
{
    const int count = rowCount();
    // With 5 rows, index 9 becomes 4 and -3 becomes 0; an empty dataset gives -1, for which
    // reloadCurrent fills the buffer with nulls.
    m_index = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    reloadCurrent();
    if (notify)
        notifyScroll();
}

void Dataset::checkBrowseMode()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(m_name));
    if (editing())
        post();
}

void Dataset::updateRecord()
{
    // Walks a copy, so that an updater attached or detached during a call does not disturb the
    // loop. One that throws stops the rest.
    const auto updaters = m_updaters;
    for (RecordUpdater *u : updaters)
        u->updateRecord();
}

void Dataset::first()
{
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = rowCount() == 0;
}

void Dataset::last()
{
    checkBrowseMode();
    moveTo(rowCount() - 1);
    m_eof = true;
    m_bof = rowCount() == 0;
}

void Dataset::next()
{
    checkBrowseMode();
    if (m_index + 1 < rowCount()) {
        moveTo(m_index + 1);
        m_bof = m_eof = false;
    } else {
        // The end is reached by trying to pass the last row, which stays current: after first() on
        // 3 rows, the third next() sets atEnd, so a loop testing it visits all three.
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkBrowseMode();
    if (m_index > 0) {
        moveTo(m_index - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::goTo(int index)
{
    checkBrowseMode();
    moveTo(index);
    m_bof = m_eof = rowCount() == 0;
}

// A query is read-only: it never enters editing, so Post and Cancel have nothing to do.
void Dataset::edit()
{
    throw DataError(QStringLiteral("Cannot modify a read-only dataset (%1)").arg(m_name));
}

void Dataset::append()
{
    // Named with its class, so that a derived edit is not called: overriding edit alone does not
    // make append or remove possible.
    Dataset::edit();
}

void Dataset::post() {}

void Dataset::cancel() {}

void Dataset::remove()
{
    Dataset::edit();
}

bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    // Posts before searching, since a post may change the rows or their order and make a found
    // index stale.
    checkBrowseMode();
    const int found = find(fieldName, value);
    if (found < 0)
        return false;
    moveTo(found);
    m_bof = m_eof = false;
    return true;
}

int Dataset::find(const QString &fieldName, const QVariant &value)
{
    const Field *column = field(fieldName);
    QVariant stored;
    try {
        stored = column->toStored(value);
    } catch (const DataError &) {
        return -1; // a value the field cannot hold matches no row
    }
    return findFirst(column->index(), stored);
}

Dataset::Bookmark Dataset::bookmark() const
{
    return m_index >= 0 ? bookmarkOf(m_index) : -1;
}

bool Dataset::goToBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    const int index = indexOfBookmark(bookmark);
    if (index < 0)
        return false;
    moveTo(index);
    m_bof = m_eof = false;
    return true;
}

void Dataset::disableControls()
{
    ++m_disabled;
}

void Dataset::enableControls()
{
    // Calls nest, and an unmatched one is ignored. Notices suppressed meanwhile were not recorded,
    // so the outermost call sends all three.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    notifyRows();
    notifyScroll();
    notifyState();
}

QVariant Dataset::value(int field) const
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(m_name));
    return field < m_buffer.size() ? m_buffer[field] : QVariant();
}

void Dataset::setValue(int field, const QVariant &stored)
{
    if (!editing())
        throw DataError(QStringLiteral("Dataset not in edit or insert mode (%1)").arg(m_name));
    // Nullness is compared as well because a null and an empty value can compare equal, and
    // changing one to the other must count as an edit.
    if (m_buffer[field] == stored && m_buffer[field].isNull() == stored.isNull())
        return;
    m_buffer[field] = stored;
    m_modified[field] = true;
    if (!controlsDisabled())
        emit fieldChanged(field);
}

QVariant Dataset::valueAt(int row, int field) const
{
    // An edited row shows its unsaved values; while inserting, even the row at m_index is read
    // from the stored rows.
    if (row == m_index && m_state == Editing)
        return m_buffer.value(field);
    if (row < 0 || row >= recordCount())
        return QVariant();
    return rowValues(row).value(field);
}

void Dataset::notifyRows()
{
    if (!controlsDisabled())
        emit rowsChanged();
}

void Dataset::notifyScroll()
{
    if (!controlsDisabled())
        emit scrolled();
}

void Dataset::notifyState()
{
    if (!controlsDisabled())
        emit stateChanged();
}
