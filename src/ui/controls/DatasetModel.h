#pragma once
#include <QAbstractTableModel>
#include "core/Money.h"

#include <QColor>
#include <functional>
#include <optional>

class Dataset;
class Field;

// The rows of a dataset for a grid. The view asks only for the rows it paints, and the dataset
// fetches only those, so a grid over a million entries stays quick. A stored amount that counts as
// none (text that is no amount, or beyond the largest) is shown as stored, in a warning colour,
// with why in its tooltip.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = {}; // none: numbers to the right, text to the left
        bool redBelowZero = false;    // amounts: red text when below 0
        // Amounts: shown with this added, a running sum that starts from an opening balance (an
        // amount that counts as none is shown as stored).
        Money offset = Money();
        // what the cell shows for the stored value and that of the field alongside, where the grid
        // shows more than the field holds (an entry's state, from its status and its paid date);
        // none: the field's own text
        std::function<QString(const QVariant &stored, const QVariant &alongside)> shownAs = {};
        QString alongside = {};
    };
    DatasetModel(Dataset &dataset, const QList<Column> &columns, QObject *parent = nullptr);
    ~DatasetModel() override;

    Dataset &dataset() const { return m_dataset; }
    void setEditable(bool editable) { m_editable = editable; }
    // Rows alternate white and this colour, the first row white.
    void setAlternateBackground(const QColor &colour) { m_alternate = colour; }
    int fieldOf(int column) const { return m_fields[column]; }
    // Another field or offset for a column; the grid paints it again.
    void setColumn(int column, const Column &shown);
    // What a cell shows, as its field stores it: the stored value, an amount with the column's
    // offset added. Nothing when the book cannot be read just now.
    std::optional<QVariant> shown(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A cell changed in place: its row becomes current and goes into editing.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void currentRowChanged();
    // A stored value for painting. A read that fails (the book locked) gives nothing: the cells
    // show empty and are painted again a little later, until the book can be read.
    std::optional<QVariant> stored(int row, int field) const;
    void retryReading();
    // Why the stored amount of a cell counts as none; nothing for a cell that is no such amount.
    std::optional<QString> unreadableAmount(int row, const Field &field) const;

    static constexpr QColor kUnreadableText{153, 51, 0};
    static constexpr QColor kUnreadableBackground{255, 221, 128};

    Dataset &m_dataset;
    QList<Column> m_columns;
    QList<int> m_fields;
    bool m_editable = false;
    QColor m_alternate;
    int m_markedRow = -1;
    mutable bool m_readFailed = false; // until the next try
    mutable bool m_recovering = false; // until a read works again
};
