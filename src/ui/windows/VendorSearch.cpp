/*
 * Finds vendors by name and makes the one double-clicked the current vendor. The name list works
 * on the shared vendorsSource, so choosing() has no moving to do and only reports whether a vendor
 * is current.
 */
#include "ui/windows/VendorSearch.h"

#include "core/BookData.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "print/Pictures.h"

VendorSearch::VendorSearch(QWidget *parent)
    : SearchWindow(
        QStringLiteral("Search a Vendor"), Pictures::picture(Pictures::Vendors), QSize(288, 314), parent,
        Schema::fieldsOf("Fornecedores"),
        {QStringLiteral("Fornecedores"), VendorColumn::name, QRect(15, 30, 257, 24), QRect(15, 66, 257, 126), QString()})
{
    setObjectName(QStringLiteral("vendorSearch"));
    nameList->setListSource(&bookData->vendorsSource, VendorColumn::name, VendorColumn::name);
    resultsGrid->setDataSource(resultsSource, {{VendorColumn::code, QStringLiteral("#"), Qt::AlignCenter},
                                               {VendorColumn::name, QStringLiteral("Vendor"), Qt::AlignCenter}});
    resultsGrid->setColumnWidth(0, 46);
    resultsGrid->setColumnWidth(1, 167);
    QPalette grey = resultsGrid->palette();
    grey.setColor(QPalette::Base, QColor(0xe4, 0xe4, 0xe4));
    resultsGrid->setPalette(grey);
    nameList->setFocus();
}

// The name is not needed; an empty code is taken to mean that there is no current vendor, and the
// answer is then false.
bool VendorSearch::choosing(const QString &)
{
    // the lookup list has made the first vendor of that name current
    return !bookData->vendors.code->asString().isEmpty();
}

void VendorSearch::resultDoubleClicked(int row)
{
    // the vendor of the row double-clicked becomes the current one
    const QVariant chosenCode = resultValue(row, VendorColumn::code);
    // The code was read before this, so the move below does not depend on the result rows once the
    // window is closing.
    accept();
    if (!chosenCode.isNull())
        bookData->vendors.locate(VendorColumn::code, chosenCode);
    // When the table is left without a vendor whose code is above 0, it goes to the first one.
    if (bookData->vendors.code->asLargeInt() <= 0)
        bookData->vendors.first();
}
