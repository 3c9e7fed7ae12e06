/*
 * Fills the lists of accounts and vendors in two ways. accounts() and vendors() bind a lookup box
 * to a data source, while accountChoices() and vendorChoices() copy the table's rows into a plain
 * combo box through fillChoices(), so these need filling again after the table changes.
 */
#include "ui/controls/LookupLists.h"

#include "core/BookData.h"
#include "core/ToldApart.h"
#include "ui/controls/DBLookupComboBox.h"

#include <QComboBox>

namespace {
// The rows of a table, by name, each standing for its code, after the line for all of them.
void fillChoices(QComboBox *list, const Table &table, const QString &all, const QString &codeField, const QString &nameField,
                 const QString &differenceField, const std::function<QString(const QString &)> &wording)
{
    const QVariant shown = list->currentData();
    const int code = table.field(codeField)->index();
    const int name = table.field(nameField)->index();
    const int difference = table.field(differenceField)->index();
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row)
        names << table.valueAt(row, name).toString();
    // The result is matched to the table by row number below, so it has to keep the order of
    // names.
    names = toldApart(
        names,
        [&](int row) {
            const QString text = table.valueAt(row, difference).toString();
            return wording ? wording(text) : text;
        },
        [&](int row) { return table.valueAt(row, code).toString(); });
    // Clearing and refilling move the current index, which would otherwise signal a choice the
    // user never made.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItem(all);
    for (qsizetype row = 0; row < names.size(); ++row)
        list->addItem(names[row], table.valueAt(int(row), code).toLongLong());
    // The line for all carries no data, so showing it gives an invalid value and index 0. A code
    // that has gone makes findData() return -1, which max() also turns into 0.
    list->setCurrentIndex(shown.isValid() ? std::max(0, list->findData(shown)) : 0);
}
}

void LookupLists::accounts(DBLookupComboBox *list)
{
    list->setListSource(&bookData->accountsSource, AccountColumn::code, AccountColumn::name);
    list->setTellApart(AccountColumn::debitOrCredit, accountKindName);
}

void LookupLists::vendors(DBLookupComboBox *list)
{
    list->setListSource(&bookData->vendorsSource, VendorColumn::code, VendorColumn::name);
    list->setTellApart(VendorColumn::city);
}

void LookupLists::accountChoices(QComboBox *list, const QString &all)
{
    fillChoices(list, bookData->accounts, all, AccountColumn::code, AccountColumn::name, AccountColumn::debitOrCredit,
                accountKindName);
}

void LookupLists::vendorChoices(QComboBox *list, const QString &all)
{
    fillChoices(list, bookData->vendors, all, VendorColumn::code, VendorColumn::name, VendorColumn::city, {});
}
