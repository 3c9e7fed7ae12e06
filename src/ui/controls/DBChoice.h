#pragma once
#include "core/Dataset.h"

#include <QComboBox>
#include <QGroupBox>

class DataSource;
class FieldLink;
class QButtonGroup;
class TextValidator;

// A drop-down list bound to a text field: the chosen (or, when typing is allowed, typed) text is
// stored in the field, whichever way it was chosen. Disabled, it stays readable and takes no choice.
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
    void entered(); // the user has moved into the list (not the focus coming back with the window)

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showField();

    FieldLink *m_link = nullptr;
    bool m_upper = false;
    bool m_showing = false;
    bool m_pending = false;
    TextValidator *m_rules = nullptr; // typed text, when typing is allowed
};

// A group of radio buttons bound to a field: item n shows and stores Values[n], whichever way it
// was selected. Any other value selects no item. Disabled, it stays readable.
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
    void setTabStop();

    QStringList m_values;
    QButtonGroup *m_buttons;
    FieldLink *m_link = nullptr;
    QString m_value;
    bool m_showing = false;
};
