/*
 * Serves a dataset's rows as a Qt table model whose columns can add an offset to an amount or
 * compute their own text. Painting runs from data() through shown() to stored(), where cell values
 * are read. A failed read there stops further reading until retryReading() clears the flag and has
 * the cells painted again, while a second flag remembers to announce the recovery. Signals from
 * the dataset become model resets or repaints of its current row, and edits go out through
 * setData().
 */
#include "ui/controls/DatasetModel.h"

#include "core/DataError.h"
#include "core/Dataset.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"

#include <QTimer>
#include <utility>

DatasetModel::~DatasetModel()
{
    if (m_recovering)
        ReadFailure::recovered(); // a view that goes while failing must not silence the next failure
}

DatasetModel::DatasetModel(Dataset &dataset, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(columns)
{
    // Names are resolved to indexes once, so m_fields runs parallel to m_columns and a column's
    // own field needs no lookup by name later. Each name must exist in the dataset, as the result
    // is dereferenced at once.
    for (const Column &c : columns)
        m_fields << dataset.field(c.field)->index();
    connect(&dataset, &Dataset::rowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&dataset, &Dataset::fieldChanged, this, &DatasetModel::currentRowChanged);
    connect(&dataset, &Dataset::stateChanged, this, &DatasetModel::currentRowChanged);
    connect(&dataset, &Dataset::scrolled, this, &DatasetModel::currentRowChanged);
}

void DatasetModel::setColumn(int column, const Column &shown)
{
    m_fields[column] = m_dataset.field(shown.field)->index();
    m_columns[column] = shown;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

std::optional<QVariant> DatasetModel::shown(int row, int column) const
{
    const Field &field = *m_dataset.fields()[size_t(m_fields[column])];
    std::optional<QVariant> value = stored(row, field.index());
    const Money offset = m_columns[column].offset;
    // Only an amount with a non-zero offset is converted; everything else, a failed read included,
    // passes through as it came. A stored 100.00 with an offset of 50.00 gives 150.00.
    if (!value || field.kind() != FieldKind::Money || offset.cents() == 0)
        return value;
    const std::optional<Money> amount = Money::fromStored(*value);
    return amount ? (*amount + offset).toVariant() : value;
}

void DatasetModel::currentRowChanged()
{
    const int row = m_dataset.currentRow();
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // the indicator column marks the current row
    if (m_markedRow != row) {
        // Both row headers need repainting, the old one to lose the mark and the new one to gain
        // it. Going from row 3 to row 5 signals 3 and 5; a start at -1 signals only the new row.
        const int before = m_markedRow;
        m_markedRow = row;
        for (int r : {before, row})
            if (r >= 0 && r < rowCount())
                emit headerDataChanged(Qt::Vertical, r, r);
    }
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataset.recordCount();
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset.moreToRead();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // the view asks again while it has room: a page at a time
    constexpr int kRowsAtOnce = 100;
    // The range is known only after reading, from the counts on either side: 100 rows before and
    // 200 after announce rows 100 to 199. When nothing more arrives, nothing is announced.
    const int before = rowCount();
    m_dataset.readMore(kRowsAtOnce);
    if (rowCount() > before) {
        beginInsertRows({}, before, rowCount() - 1);
        endInsertRows();
    }
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Field &field = *m_dataset.fields()[size_t(m_fields[index.column()])];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const auto value = shown(index.row(), index.column());
        if (!value)
            return {};
        if (const Column &c = m_columns[index.column()]; c.shownAs) {
            // An empty alongside name passes an empty QVariant to shownAs, whereas a failed read
            // of the second field gives no value and leaves the cell blank.
            const std::optional<QVariant> alongside =
                c.alongside.isEmpty() ? std::optional(QVariant()) : stored(index.row(), m_dataset.field(c.alongside)->index());
            return alongside ? c.shownAs(*value, *alongside) : QVariant();
        }
        return role == Qt::DisplayRole ? field.displayTextOf(*value) : field.textOf(*value);
    }
    case Qt::ForegroundRole: {
        if (unreadableAmount(index.row(), field))
            return QVariant(kUnreadableText);
        if (!m_columns[index.column()].redBelowZero)
            return {};
        // Taken from shown() so that the offset counts: -20.00 stored with an offset of 50.00 is
        // 30.00 and stays black.
        const auto value = shown(index.row(), index.column());
        // by the amount in cents: a leftover of binary arithmetic is no overdraft
        const bool negative = value && Money::fromStored(*value).value_or(Money()).isNegative();
        return QVariant(QColor(negative ? Qt::red : Qt::black));
    }
    case Qt::BackgroundRole:
        if (unreadableAmount(index.row(), field))
            return QVariant(kUnreadableBackground);
        if (!m_alternate.isValid())
            return {};
        return index.row() % 2 == 0 ? QColor(Qt::white) : m_alternate;
    case Qt::ToolTipRole:
        if (const auto why = unreadableAmount(index.row(), field))
            return QStringLiteral("Counted as no amount: %1.").arg(*why);
        return {};
    case Qt::TextAlignmentRole:
        if (const Qt::Alignment a = m_columns[index.column()].alignment)
            return QVariant(a);
        return field.kind() == FieldKind::Float || field.kind() == FieldKind::Money ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                                    : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

std::optional<QString> DatasetModel::unreadableAmount(int row, const Field &field) const
{
    if (field.kind() != FieldKind::Money)
        return std::nullopt;
    const auto value = stored(row, field.index());
    if (!value)
        return std::nullopt;
    StoredAmount read = Money::readStored(*value);
    if (!read.isUnreadable())
        return std::nullopt;
    return read.reason;
}

std::optional<QVariant> DatasetModel::stored(int row, int field) const
{
    if (m_readFailed)
        return std::nullopt; // one failed read is enough until the next try
    try {
        QVariant value = m_dataset.valueAtNoWait(row, field);
        // m_recovering outlives m_readFailed, so that recovered() is called once, by the first
        // read that succeeds after a failure.
        if (std::exchange(m_recovering, false))
            ReadFailure::recovered();
        return value;
    } catch (const DataError &e) {
        m_readFailed = m_recovering = true;
        ReadFailure::report(e.message());
        // Further reads return early while m_readFailed is set, so one failure starts one timer.
        // The model is the timer's context object, so the call is dropped if the model is
        // destroyed first. The cast is needed because painting reads through const methods.
        QTimer::singleShot(ReadFailure::kRetryMs, const_cast<DatasetModel *>(this), &DatasetModel::retryReading);
        return std::nullopt;
    }
}

void DatasetModel::retryReading()
{
    // The flag must be cleared before the signal, since views answer dataChanged by reading
    // through stored(), which would otherwise still refuse.
    m_readFailed = false;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).title;
    // a row being added is not among the rows yet: nothing is marked meanwhile
    const bool current = section == m_dataset.currentRow() && m_dataset.state() != Dataset::Inserting;
    return current ? QStringLiteral("▶") : QString();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        // setAsString() takes no row, so the edited row has to become current and go into editing
        // first. A DataError from any of these steps is shown and turned into false, so it does
        // not reach Qt's event loop.
        if (index.row() != m_dataset.currentRow())
            m_dataset.goTo(index.row());
        m_dataset.edit();
        m_dataset.fields()[size_t(m_fields[index.column()])]->setAsString(value.toString());
        return true;
    } catch (const DataError &e) {
        Messages::error(e.message());
        return false;
    }
}
