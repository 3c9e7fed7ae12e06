/*
 * Takes the details of a transfer between two open money accounts, checks them and writes both
 * sides to the ledger. The open accounts are read once at construction, and both lists are filled
 * from that copy, so a list index is also an index into m_accounts. OK goes through
 * typedTransfer(), which gives a checked transfer or shows why not, and then writes the entries
 * and refreshes the balances in one transaction. The shared tables are read again whether or not
 * that succeeds, and the dialog closes only on success.
 */
#include "ui/windows/TransferDialog.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "ui/windows/LedgerWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The tables a transfer writes to by itself, read again so the windows show what the book holds
// (the ledger's new entries, the transfer accounts it may have made, the counters it raised).
void readWrittenTablesAgain()
{
    bookData->counters.refresh();
    bookData->accounts.refresh();
    bookData->ledger.refresh();
}
}

TransferDialog::TransferDialog(LedgerWindow &flow)
    : FormWindow(QStringLiteral("Transfer Money"), Pictures::picture(Pictures::CashFlow), QSize(420, 330), &flow)
    , m_flow(flow)
    , m_accounts(openAccounts())
{
    setObjectName(QStringLiteral("transferDialog"));
    QWidget *area = body();
    // From begins on the first account and To on the second, so with two or more open accounts the
    // dialog starts with a valid pair.
    fromList = accountList("fromList", QStringLiteral("From"), 26, 0);
    toList = accountList("toList", QStringLiteral("To"), 72, 1);
    dateBox = Look::placed<DBDateEdit>(area, "dateBox", QRect(12, 118, 130, 24), QStringLiteral("Date"));
    dateBox->setDate(Clock::today());
    amountBox = Look::placed<QLineEdit>(area, "amountBox", QRect(160, 118, 130, 24), QStringLiteral("$ Amount"));
    amountBox->setAlignment(Qt::AlignRight);
    notesBox = Look::placed<QPlainTextEdit>(area, "notesBox", QRect(12, 164, 396, 49), QStringLiteral("Notes"));
    // Without this, Tab would be typed into the notes and the tab order set below could not lead
    // on to OK.
    notesBox->setTabChangesFocus(true);

    QPushButton *okButton = buttons()->addButton(QStringLiteral("okButton"), QStringLiteral("OK"), QSize(75, 29));
    QPushButton *cancel = buttons()->addButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), QSize(75, 29));
    buttons()->addStretch();
    connect(okButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(fromList, toList);
    setTabOrder(toList, dateBox);
    setTabOrder(dateBox, amountBox);
    setTabOrder(amountBox, notesBox);
    setTabOrder(notesBox, okButton);
    setTabOrder(okButton, cancel);
    amountBox->setFocus();
}

// Keeps the order MoneyAccounts::all gives; being static, it can be asked before a dialog exists.
QList<MoneyAccount> TransferDialog::openAccounts()
{
    QList<MoneyAccount> open = MoneyAccounts::all(bookData->connection.handle());
    open.removeIf([](const MoneyAccount &account) { return account.closed; });
    return open;
}

QComboBox *TransferDialog::accountList(const char *name, const QString &caption, int top, int chosen)
{
    auto *list = Look::placed<QComboBox>(body(), name, QRect(12, top, 278, 24), caption);
    // Item n must stay m_accounts[n], because chosen() looks the account up by index; sorting or
    // skipping items here would move money between the wrong accounts.
    for (const MoneyAccount &account : std::as_const(m_accounts))
        list->addItem(account.number.isEmpty() ? account.name : QStringLiteral("%1 (%2)").arg(account.name, account.number));
    // Keeps the index within the list: for To (chosen 1), one account gives min(1, 0) = 0, and
    // none gives -1, which selects nothing.
    list->setCurrentIndex(std::min(chosen, int(m_accounts.size()) - 1));
    return list;
}

MoneyAccount TransferDialog::chosen(const QComboBox *list) const
{
    // With nothing selected the index is -1, and value() then returns a default-built MoneyAccount
    // instead of reading out of range.
    return m_accounts.value(list->currentIndex());
}

// Returning nullopt lets typedTransfer() show the message, move the focus and give back an empty
// result in one statement.
std::nullopt_t TransferDialog::refuse(QWidget *box, const QString &message)
{
    Messages::error(message, this);
    box->setFocus();
    return std::nullopt;
}

std::optional<Transfer> TransferDialog::typedTransfer()
{
    // The amount starts as Money() and keeps that value when the box is blank.
    Transfer transfer{chosen(fromList), chosen(toList), dateBox->date(), Money(), notesBox->toPlainText().trimmed()};
    // Refuses only a box that holds something other than a date; a blank one goes on to
    // Transfers::check.
    if (!dateBox->isEmpty() && !transfer.date.isValid())
        return refuse(dateBox, QStringLiteral("'%1' is not a valid date").arg(dateBox->displayText()));
    // an empty amount is told as no amount moved, below
    try {
        if (!amountBox->text().trimmed().isEmpty())
            transfer.amount = Money::typed(amountBox->text());
    } catch (const DataError &e) {
        return refuse(amountBox, e.message());
    }
    try {
        Transfers::check(transfer);
    } catch (const DataError &e) {
        // The exception is used only for its text, so the box is worked out from the transfer: the
        // same account twice points to To, even if the amount is missing as well; otherwise a
        // valid date points to the amount, and an invalid one to the date. Keep this order in step
        // with the tests in Transfers::check.
        QWidget *box = transfer.from.code == transfer.to.code ? static_cast<QWidget *>(toList)
                       : transfer.date.isValid()              ? amountBox
                                                              : dateBox;
        return refuse(box, e.message());
    }
    return transfer;
}

void TransferDialog::ok()
{
    const std::optional<Transfer> transfer = typedTransfer();
    if (!transfer)
        return;
    // both sides and the balances they change are kept together or not at all, so that a
    // message saying nothing was saved holds
    Connection &db = bookData->connection;
    // Declared outside the lambda because the entries' codes are needed after the transaction, to
    // find the new row.
    TransferLegs legs;
    try {
        db.inOneTransaction([&] {
            legs = Transfers::make(db, *transfer);
            // Comes after make(), so both new entries are already written when the balances are
            // refreshed.
            m_flow.balanceRefresh(Format::storedDate(transfer->date));
        });
    } catch (...) {
        // The original exception goes on to guarded() at the OK button; accept() is not reached,
        // so the dialog stays open with what was typed.
        readWrittenTablesAgain();
        throw;
    }
    // Must come before locate(), which looks for entries written since the ledger was last read.
    readWrittenTablesAgain();
    // the money out is current, else the money in while the ledger shows the account it goes into
    if (!bookData->ledger.locate(LedgerColumn::code, legs.out))
        bookData->ledger.locate(LedgerColumn::code, legs.in);
    accept();
}
