/*
 * Presents the rows of a Dataset to Qt's views, one column for each chosen field. Cell values are
 * read from the dataset at each request and not copied, so the model mainly has to pass on the
 * dataset's signals. rowsChanged resets the whole model, while a field change, state change or
 * scroll refreshes just the current row.
 */
#include "widgets/DatasetModel.h"

#include "data/Dataset.h"

DatasetModel::DatasetModel(Dataset &dataset, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(columns)
{
    // Names are resolved once, so data() can go by index. Each name must exist in the dataset, and
    // m_fields keeps the order of m_columns.
    for (const Column &c : columns)
        m_fields << dataset.FieldByName(c.field)->Index();
    connect(&dataset, &Dataset::rowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&dataset, &Dataset::fieldChanged, this, &DatasetModel::currentRowChanged);
    connect(&dataset, &Dataset::stateChanged, this, &DatasetModel::currentRowChanged);
    connect(&dataset, &Dataset::scrolled, this, &DatasetModel::currentRowChanged);
}

void DatasetModel::currentRowChanged()
{
    const int row = m_dataset.RecNo();
    // RecNo() serves as a row number counted from 0; one outside the table is ignored.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_dataset.RecordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Field &field = *m_dataset.Fields()[size_t(m_fields[index.column()])];
    switch (role) {
    case Qt::DisplayRole:
        return field.displayTextOf(m_dataset.valueAt(index.row(), field.Index()));
    case Qt::TextAlignmentRole:
        return field.Kind() == FieldKind::Float ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).title;
    return {};
}
