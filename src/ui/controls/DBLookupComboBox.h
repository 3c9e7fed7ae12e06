#pragma once
#include <QComboBox>
#include <QVariant>
#include <functional>

class DataSource;
class FieldLink;

// A drop-down list of one field (ListField) of the rows of a list dataset (ListSource), in the
// dataset's order. Choosing a row gives its KeyField value and makes that row the list dataset's
// current row (Locate on KeyField); with no row for its value it shows nothing. Bound to a field,
// it shows that field's value and stores the chosen key in it; whenever the value changes, also
// while the box is disabled, the list dataset is positioned on it.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setListSource(DataSource *list, const QString &keyField, const QString &listField);
    // Rows that share their ListField text show, beside it, how they differ: the text of another
    // field in the wording given (an account's kind, a vendor's city), and their key where that
    // is the same too.
    void setTellApart(const QString &field, const std::function<QString(const QString &)> &wording = {});
    void setDataField(DataSource &source, const QString &fieldName);
    // The key shown. What it stands for is read by it (AccountChoice::read and the like), never
    // from the list dataset's current row, which other windows and searches move too.
    QVariant keyValue() const { return m_key; }
    void setKeyValue(const QVariant &key);

signals:
    void keyChosen(const QVariant &key); // by the user

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload();
    void showKey();
    void locateKey();

    void choose(int index);

    DataSource *m_list = nullptr;
    FieldLink *m_link = nullptr;
    QString m_keyField;
    QString m_listField;
    QString m_tellApartField;
    std::function<QString(const QString &)> m_tellApartWording;
    QVariantList m_keys;
    QVariant m_key;
};
