#include "ui/controls/LookupLists.h"

#include "core/BookData.h"
#include "core/ToldApart.h"
#include "ui/controls/DBLookupComboBox.h"

void LookupLists::accounts(DBLookupComboBox *list)
{
    list->setListSource(&bookData->accountsSource, QStringLiteral("Acc_Codigo"), QStringLiteral("Acc_Name"));
    list->setTellApart(QStringLiteral("Acc_DC"), accountKindName);
}

void LookupLists::vendors(DBLookupComboBox *list)
{
    list->setListSource(&bookData->vendorsSource, QStringLiteral("For_Codigo"), QStringLiteral("For_Razao"));
    list->setTellApart(QStringLiteral("For_Cidade"));
}
