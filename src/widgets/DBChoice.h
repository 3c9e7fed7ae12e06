#pragma once
#include "data/Dataset.h"

#include <QComboBox>
#include <QGroupBox>

class DataSource;
class FieldLink;
class QButtonGroup;

// A drop-down list bound to a text field: the chosen (or, when typing is allowed, typed) text is
// stored in the field.
class DBComboBox : public QComboBox, public RecordUpdater {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    ~DBComboBox() override;

    void setDataField(DataSource &source, const QString &fieldName);
    void setOwnItemsOnly(bool only); // no typing: only the list's items can be chosen
    void setUpperCase(bool upper);
    // Selects an item as if the user had chosen it: the row goes into editing, the field takes it.
    void chooseItem(int index);
    void updateRecord() override;

signals:
    void entered(); // the list has received the focus

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void showField();

    FieldLink *m_link = nullptr;
    bool m_upper = false;
    bool m_showing = false;
    bool m_pending = false;
};

// A group of radio buttons bound to a field: item n shows and stores Values[n]. Any other value
// selects no item.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DBRadioGroup(const QString &caption, const QStringList &items, const QStringList &values, QWidget *parent = nullptr);

    void setDataField(DataSource &source, const QString &fieldName);
    int itemIndex() const; // -1 when no item is selected
    // Selects item n as the user would: the row goes into editing and the field takes Values[n].
    void setItemIndex(int index);
    const QString &value() const { return m_value; }

signals:
    // The value shown has changed: chosen by the user or the program, or another row came into view.
    void valueChanged(const QString &value);

private:
    void showField();
    void setShown(const QString &value);

    QStringList m_values;
    QButtonGroup *m_buttons;
    FieldLink *m_link = nullptr;
    QString m_value;
};
