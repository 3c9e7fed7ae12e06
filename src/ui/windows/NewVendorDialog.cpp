/*
 * Saves a new vendor from a typed name and optional city, and keeps its code for the caller to
 * fetch with code(). ok() checks the name, draws the code, posts the row within inOneTransaction()
 * and accepts the dialog only when all of that went through. An exception on the way goes to the
 * guarded click handler and skips the accept.
 */
#include "ui/windows/NewVendorDialog.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "ui/controls/Guard.h"
#include "print/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewVendorDialog::NewVendorDialog(QWidget *parent)
    : FormWindow(QStringLiteral("New Vendor"), Pictures::picture(Pictures::Vendors), QSize(420, 260), parent)
{
    setObjectName(QStringLiteral("newVendorDialog"));
    QWidget *area = body();
    nameBox = Look::placed<QLineEdit>(area, "nameBox", QRect(12, 26, 396, 24), QStringLiteral("Vendor Name"));
    // The field's own size is the limit, so the box takes no more than the field declares.
    nameBox->setMaxLength(bookData->vendors.name->size());
    cityBox = Look::placed<QLineEdit>(area, "cityBox", QRect(12, 72, 200, 24), QStringLiteral("City"));
    cityBox->setMaxLength(bookData->vendors.city->size());
    auto *note = new QLabel(QStringLiteral("The vendor is saved with the entry: Cancel of the entry leaves it out too."), area);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);
    note->setGeometry(12, 104, 396, 36);

    QPushButton *okButton = buttons()->addButton(QStringLiteral("okButton"), QStringLiteral("OK"), QSize(75, 29));
    QPushButton *cancel = buttons()->addButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), QSize(75, 29));
    buttons()->addStretch();
    connect(okButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(nameBox, cityBox);
    setTabOrder(cityBox, okButton);
    setTabOrder(okButton, cancel);
    nameBox->setFocus();
}

void NewVendorDialog::ok()
{
    const QString name = nameBox->text().trimmed();
    if (name.isEmpty()) {
        // A name of blanks alone is empty after trimming. The focus moves before the throw, as
        // nothing after it runs.
        nameBox->setFocus();
        throw DataError(QStringLiteral("Please, inform the Vendor Name!"));
    }
    // its code from the vendors' counter as the Vendors window draws it, inside the transaction
    // of the entry being edited
    VendorTable &vendors = bookData->vendors;
    bookData->connection.inOneTransaction([&] {
        const qint64 code = bookData->drawCode(*bookData->counters.vendors);
        vendors.append();
        try {
            vendors.code->setAsLargeInt(code);
            vendors.name->setValue(name);
            const QString city = cityBox->text().trimmed();
            // A blank city is stored as null, not as empty text.
            vendors.city->setValue(city.isEmpty() ? QVariant() : QVariant(city));
            vendors.post();
        } catch (...) {
            // The row opened by append() is dropped before the exception goes on, so the shared
            // vendors dataset is not left in the middle of an insert.
            vendors.cancel();
            throw;
        }
        m_code = code;
    });
    accept();
}
