#include "ui/windows/AccountsWindow.h"

#include "ui/windows/HelpWindows.h"
#include "core/BookData.h"
#include "core/Choices.h"
#include "core/Clock.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QHeaderView>
#include <QPushButton>

AccountsWindow::AccountsWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Accounts"), Pictures::picture(Pictures::Accounts), QSize(587, 485), parent, bookData->accounts,
                 {bookData->counters.accounts, bookData->accounts.code, CounterPosting::BeforeTransaction},
                 QStringLiteral("Delete register?"),
                 {Role::Add, Role::Edit, Role::Delete, Role::Save, Role::Cancel, Role::Help, Role::Close})
{
    setObjectName(QStringLiteral("accountsWindow"));
    QWidget *area = body();

    nameBox = Look::placed<DBEdit>(area, "nameBox", QRect(24, 34, 289, 26), QStringLiteral("Description"));
    QFont bold = nameBox->font();
    bold.setBold(true);
    nameBox->setFont(bold);
    nameBox->setDataField(bookData->accountsSource, AccountColumn::name);

    kindChoice = new DBRadioGroup(QStringLiteral("P/R"), {QStringLiteral("Payable"), QStringLiteral("Receivable")},
                                  {StoredKind::textOf(AccountKind::Payable), StoredKind::textOf(AccountKind::Receivable)}, area);
    kindChoice->setObjectName(QStringLiteral("kindChoice"));
    kindChoice->setGeometry(380, 14, 150, 76);
    kindChoice->setFont(Look::labelFont());
    connect(kindChoice, &DBRadioGroup::valueChanged, this, &AccountsWindow::keepPairing);
    kindChoice->setDataField(bookData->accountsSource, AccountColumn::debitOrCredit);

    accountsGrid = Look::placed<DBGrid>(area, "accountsGrid", QRect(24, 72, 347, 250));
    accountsGrid->setDataSource(bookData->accountsSource, {{AccountColumn::name, QStringLiteral("Description")}});
    accountsGrid->horizontalHeader()->hide();
    accountsGrid->setColumnWidth(0, 329);

    navigator = Look::placed<DBNavigator>(area, "navigator", QRect(24, 332, 120, 25));
    navigator->setDataSource(bookData->accountsSource);

    // tab order is the order of creation: the bottom band (made by the pattern) comes first, so
    // the window opens with the focus on Add
    unlockWhileEditing({nameBox, kindChoice});
    enableOnlyWhileBrowsing(navigator);
    setEditing(false);
    button(Role::Add)->setFocus();
}

// Whenever the payable/receivable choice shows another value, by a pick or because another
// account came into view, the account's letter follows it.
void AccountsWindow::keepPairing()
{
    Table &accounts = bookData->accounts;
    if (!accounts.isActive() || (!accounts.editing() && accounts.isEmpty()) || bookData->connection.isReadOnly())
        return; // no account to pair (or a book that keeps what it holds): no row is begun for it
    const int item = kindChoice->itemIndex();
    if (item < 0)
        return;
    const QString letter = item == 0 ? QStringLiteral("P") : QStringLiteral("R");
    if (bookData->accounts.payOrReceive->asString() == letter)
        return; // already paired: browsing begins no edit
    guarded(this, [&] {
        accounts.edit();
        bookData->accounts.payOrReceive->setAsString(letter);
    });
}

void AccountsWindow::afterAppend()
{
    bookData->accounts.createdOn->setAsDateTime(Clock::now());
}

void AccountsWindow::focusForAdd()
{
    nameBox->setFocus();
    kindChoice->setItemIndex(0); // a new account starts payable
}

void AccountsWindow::focusForEdit()
{
    nameBox->setFocus();
}

bool AccountsWindow::readyToSave()
{
    if (kindChoice->itemIndex() >= 0)
        return true;
    Messages::inform(QStringLiteral("Please Select Credit or Debit to Account"), this);
    kindChoice->setFocus();
    return false;
}

void AccountsWindow::beforePost()
{
    bookData->accounts.savings->setAsInteger(0);
    table().updateRecord();
    bookData->carryNameToLedger(table());
}

void AccountsWindow::afterDelete(bool deleted)
{
    if (deleted)
        bookData->accounts.refresh();
}

void AccountsWindow::help()
{
    showHelp<AccountsHelp>(this);
}
