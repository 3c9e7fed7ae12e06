/*
 * Asks for a paid date in a modal dialog and hands it to MarkPaid::mark. The static markPaid()
 * drives it all: it runs the dialog, and ok() stores a checked date in m_paid before accepting, so
 * the date is valid once exec() returns Accepted. The book is written only after that, which is
 * why cancelling needs nothing undone.
 */
#include "ui/windows/MarkPaidDialog.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MarkPaid.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QLabel>
#include <QPushButton>

MarkPaidDialog::MarkPaidDialog(const QString &entries, QWidget *parent)
    : FormWindow(QStringLiteral("Mark Paid"), Pictures::picture(Pictures::CashFlow), QSize(380, 210), parent)
{
    setObjectName(QStringLiteral("markPaidDialog"));
    QWidget *area = body();
    auto *question = new QLabel(QStringLiteral("Mark %1 as paid on:").arg(entries), area);
    question->setObjectName(QStringLiteral("questionLabel"));
    question->setWordWrap(true);
    question->setFont(Look::labelFont());
    question->setGeometry(12, 8, 356, 44);
    paidDateBox = Look::placed<DBDateEdit>(area, "paidDateBox", QRect(12, 60, 130, 24));
    paidDateBox->setAccessibleName(QStringLiteral("Paid Date"));
    question->setBuddy(paidDateBox);
    paidDateBox->setDate(Clock::today());

    QPushButton *okButton = buttons()->addButton(QStringLiteral("okButton"), QStringLiteral("OK"), QSize(75, 29));
    QPushButton *cancel = buttons()->addButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), QSize(75, 29));
    buttons()->addStretch();
    okButton->setDefault(true);
    // ok() throws on a bad date, and an exception must not escape into Qt's event loop, hence
    // guarded().
    connect(okButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(paidDateBox, okButton);
    setTabOrder(okButton, cancel);
    paidDateBox->setFocus();
}

void MarkPaidDialog::ok()
{
    m_paid = paidDateBox->date();
    // An invalid date skips accept(), so the dialog stays open with the focus back in the box for
    // another try.
    if (!m_paid.isValid()) {
        paidDateBox->setFocus();
        throw DataError(QStringLiteral("'%1' is not a valid date").arg(paidDateBox->displayText()));
    }
    accept();
}

bool MarkPaidDialog::markPaid(const QList<qint64> &codes, const QString &which, QWidget *parent)
{
    MarkPaidDialog dialog(which, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const MarkPaid::Marked marked = MarkPaid::mark(bookData->connection, codes, dialog.m_paid);
    // Only an open ledger table has rows to read again.
    if (bookData->ledger.isActive())
        bookData->ledger.refreshValues(); // the order stays: a paid date moves no entry
    // With three codes, one of them paid before, alreadyPaid is 1 and the message appears; at 0
    // nothing is said.
    if (marked.alreadyPaid > 0)
        Messages::inform(QStringLiteral("Marked paid on %1: %2. Already paid, and left as they were: %3.")
                             .arg(Format::date(dialog.m_paid), Format::entries(marked.paid), Format::entries(marked.alreadyPaid)),
                         parent);
    // True tells that OK was accepted, even if every entry was already paid.
    return true;
}
