/*
 * Connects a lookup list to the accounts or vendors of the global bookData, which must exist by
 * then, and names the column that distinguishes lines with equal names.
 */
#include "ui/controls/LookupLists.h"

#include "core/BookData.h"
#include "core/ToldApart.h"
#include "ui/controls/DBLookupComboBox.h"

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
