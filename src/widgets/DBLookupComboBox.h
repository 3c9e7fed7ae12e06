#pragma once
#include <QComboBox>
#include <QVariant>

class DataSource;

// A drop-down list of one field (ListField) of the rows of a list dataset (ListSource), in the
// dataset's order. Choosing a row gives its KeyField value and makes that row the list dataset's
// current row (Locate on KeyField); with no row for its value it shows nothing.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setListSource(DataSource *list, const QString &keyField, const QString &listField);
    QVariant keyValue() const { return m_key; }
    void setKeyValue(const QVariant &key);

signals:
    void keyChosen(const QVariant &key); // by the user

private:
    void reload();
    void showKey();
    void locateKey();

    DataSource *m_list = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariantList m_keys;
    QVariant m_key;
};
