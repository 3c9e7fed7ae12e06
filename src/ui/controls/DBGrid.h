#pragma once
#include "ui/controls/DatasetModel.h"

#include <QTableView>

class DataSource;

// A grid over a data source. It marks the current row; a click on a row moves the dataset to it
// (a row being edited is posted first). Editable in place, a changed cell puts its row into
// editing and the data layer stores it when the row is left; the cell's editor keeps to its
// field's size and takes one line.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource &source, const QList<DatasetModel::Column> &columns, bool editable = false);
    DatasetModel *datasetModel() const { return m_model; }
    // Puts what an open cell editor holds into its field, so that a closing window can store it.
    void commitEditor();
    // While its row is being edited, a click elsewhere does not move the dataset.
    void setStaysWhileEditing(bool stays) { m_staysWhileEditing = stays; }
    // Several rows may be chosen (Shift, Ctrl, a drag); the row clicked or moved to last stays the
    // dataset's current one, and a move of the dataset chooses its row alone.
    void setManyRowsChosen(bool many);
    // The rows chosen, in order; the current row alone when no other is.
    QList<int> chosenRows() const;

signals:
    void rowDoubleClicked(int row); // -1 below the last row or on an empty grid; Space does it too

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void followDataset();

    DatasetModel *m_model = nullptr;
    bool m_following = false;
    bool m_staysWhileEditing = false;
};

// First, Prior, Next and Last buttons over a data source.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget *parent = nullptr);
    void setDataSource(DataSource &source);
};
