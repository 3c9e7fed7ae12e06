/*
 * Asks for the amount, account and vendor to give a group of entries, and holds the answer for the
 * caller. The fields start from the change offered, and ok() reads them back into the same member,
 * which change() returns. That member is altered only once the input has passed the checks, just
 * before the dialog is accepted, so after Cancel it still holds what was offered.
 */
#include "ui/windows/SeriesChangeDialog.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Guard.h"
#include "ui/controls/LookupLists.h"
#include "print/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SeriesChangeDialog::SeriesChangeDialog(const QString &entries, const Series::Change &offered, QWidget *parent)
    : FormWindow(QStringLiteral("Change the Rest of a Series"), Pictures::picture(Pictures::CashFlow), QSize(420, 270), parent)
    , m_change(offered)
{
    setObjectName(QStringLiteral("seriesChangeDialog"));
    QWidget *area = body();
    auto *heading = new QLabel(QStringLiteral("Give %1 this amount, account and vendor:").arg(entries), area);
    heading->setObjectName(QStringLiteral("headingLabel"));
    heading->setWordWrap(true);
    heading->setFont(Look::labelFont());
    heading->setGeometry(12, 6, 396, 44);
    amountBox = Look::placed<QLineEdit>(area, "amountBox", QRect(12, 72, 130, 24), QStringLiteral("$ Amount"));
    amountBox->setAlignment(Qt::AlignRight);
    amountBox->setText(offered.amount.plainText());
    accountList = Look::placed<DBLookupComboBox>(area, "accountList", QRect(160, 72, 248, 24), QStringLiteral("Account"));
    LookupLists::accounts(accountList);
    // The lists are filled before their key is set, so that the code offered has a row to match.
    accountList->setKeyValue(offered.account.code);
    vendorList = Look::placed<DBLookupComboBox>(area, "vendorList", QRect(12, 118, 396, 24), QStringLiteral("Vendor"));
    LookupLists::vendors(vendorList);
    vendorList->setKeyValue(offered.vendor.code);

    QPushButton *okButton = buttons()->addButton(QStringLiteral("okButton"), QStringLiteral("OK"), QSize(75, 29));
    QPushButton *cancel = buttons()->addButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), QSize(75, 29));
    buttons()->addStretch();
    // ok() reports bad input by throwing, so it runs inside guarded() and not straight from the
    // signal.
    connect(okButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(amountBox, accountList);
    setTabOrder(accountList, vendorList);
    setTabOrder(vendorList, okButton);
    setTabOrder(okButton, cancel);
    amountBox->setFocus();
}

void SeriesChangeDialog::ok()
{
    const std::optional<AccountChoice> account = AccountChoice::read(bookData->accounts, accountList->keyValue());
    const std::optional<VendorChoice> vendor = VendorChoice::read(bookData->vendors, vendorList->keyValue());
    // The focus goes to the field that is missing, to the account first when both are.
    if (!account || !vendor) {
        (account ? vendorList : accountList)->setFocus();
        throw DataError(QStringLiteral("Please, inform Vendor name and Account name!"));
    }
    // Caught only to move the focus to the amount; the error itself goes on to guarded() with its
    // own message, and the dialog stays open.
    try {
        m_change.amount = Money::typed(amountBox->text());
    } catch (const DataError &) {
        amountBox->setFocus();
        throw;
    }
    m_change.account = *account;
    m_change.vendor = *vendor;
    accept();
}
