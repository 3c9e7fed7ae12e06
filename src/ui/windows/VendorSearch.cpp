#include "ui/windows/VendorSearch.h"

#include "core/BookData.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "print/Pictures.h"

VendorSearch::VendorSearch(QWidget *parent)
    : SearchWindow(
        QStringLiteral("Search a Vendor"), Pictures::picture(Pictures::Vendors), QSize(288, 314), parent,
        Schema::fieldsOf("Fornecedores"),
        {QStringLiteral("Fornecedores"), QStringLiteral("For_Razao"), QRect(15, 30, 257, 24), QRect(15, 66, 257, 126), QString()})
{
    setObjectName(QStringLiteral("vendorSearch"));
    nameList->setListSource(&bookData->vendorsSource, QStringLiteral("For_Razao"), QStringLiteral("For_Razao"));
    resultsGrid->setDataSource(resultsSource, {{QStringLiteral("For_Codigo"), QStringLiteral("#"), Qt::AlignCenter},
                                               {QStringLiteral("For_Razao"), QStringLiteral("Vendor"), Qt::AlignCenter}});
    resultsGrid->setColumnWidth(0, 46);
    resultsGrid->setColumnWidth(1, 167);
    QPalette grey = resultsGrid->palette();
    grey.setColor(QPalette::Base, QColor(0xe4, 0xe4, 0xe4));
    resultsGrid->setPalette(grey);
    nameList->setFocus();
}

bool VendorSearch::choosing(const QString &)
{
    // the lookup list has made the first vendor of that name current
    return !bookData->vendors.code->AsString().isEmpty();
}

void VendorSearch::resultDoubleClicked(int row)
{
    // the vendor of the row double-clicked becomes the current one
    const QVariant chosenCode = resultValue(row, QStringLiteral("For_Codigo"));
    accept();
    if (!chosenCode.isNull())
        bookData->vendors.Locate(QStringLiteral("For_Codigo"), chosenCode);
    if (bookData->vendors.code->AsLargeInt() <= 0)
        bookData->vendors.First();
}
