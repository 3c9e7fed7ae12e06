#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class DataSource;
class Dataset;
class Field;

// Ties a bound control to one field of a data source. The control is asked to show the field
// again whenever the current row, the dataset's state or that field changes.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject *control, DataSource &source, const QString &fieldName, const std::function<void()> &show);

    Dataset &dataset() const { return *m_dataset; }
    // False once the dataset is gone (a control may outlive the data module at shutdown).
    bool alive() const { return !m_dataset.isNull(); }
    Field &field() const { return m_field; }
    bool editing() const;
    // Typing into a control puts its row into editing (on an empty table this begins a new row).
    void edit();

private:
    QPointer<Dataset> m_dataset;
    Field &m_field;
};
