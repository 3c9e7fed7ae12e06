/*
 * Edits the book's money accounts through a form over the savings dataset. Name, number and
 * opening balance are bound to the row's fields, while the kind and closed mark sit in plain
 * controls filled from m_stored, the list showStored() last read. In a save, readyToSave() checks
 * the account, beforePost() tidies the row and carries it to the ledger, and beforeCommit() stores
 * the kind and closed mark. beforePost() leaves its finding in m_balancesChange for
 * beforeCommit(), so the two have to run in that order.
 */
#include "ui/windows/MoneyAccountsWindow.h"

#include "core/BookData.h"
#include "core/MoneyAccountRules.h"
#include "core/RunningBalance.h"
#include "print/Pictures.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

namespace {
// an entry holds at most this many characters of its account's number
constexpr int kNumberChars = 30;
}

MoneyAccountsWindow::MoneyAccountsWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Money Accounts"), Pictures::picture(Pictures::Accounts), QSize(587, 485), parent,
                 bookData->savings, {bookData->counters.banks, bookData->savings.code, CounterPosting::InsideTransaction},
                 QStringLiteral("Delete this money account?"),
                 {Role::Add, Role::Edit, Role::Delete, Role::Save, Role::Cancel, Role::Close})
{
    setObjectName(QStringLiteral("moneyAccountsWindow"));
    QWidget *area = body();
    DataSource &source = bookData->savingsSource;

    nameBox = addBoundEdit(source, "nameBox", QStringLiteral("Name"), SavingsColumn::name, QRect(24, 34, 289, 24));
    numberBox = addBoundEdit(source, "numberBox", QStringLiteral("Number (account, IBAN or card)"), SavingsColumn::number,
                             QRect(325, 34, 238, 24));
    numberBox->setMaxChars(kNumberChars);
    openingBox =
        addBoundEdit(source, "openingBox", QStringLiteral("Opening balance"), SavingsColumn::amount, QRect(24, 82, 130, 24));
    openingBox->setAlignment(Qt::AlignRight);

    kindChoice = Look::placed<QComboBox>(area, "kindChoice", QRect(166, 82, 120, 24), QStringLiteral("Kind"));
    // The items go in the order of kinds(). showStored() picks one by the number of the enum value
    // and shown() reads it back by position, so that order has to match the enum.
    for (MoneyAccountKind kind : MoneyAccounts::kinds())
        kindChoice->addItem(MoneyAccounts::kindName(kind));
    Look::readableWhenDisabled(kindChoice);

    closedBox = Look::placed<QCheckBox>(area, "closedBox", QRect(298, 82, 120, 24));
    closedBox->setText(QStringLiteral("Closed"));
    closedBox->setFont(Look::labelFont());
    Look::readableWhenDisabled(closedBox);

    // The kind is no field of the row, so its column is bound to the code, and this finds the kind
    // of that code in m_stored.
    const auto kindShown = [this](const QVariant &code, const QVariant &) {
        return MoneyAccounts::kindName(stored(code.toLongLong()).kind);
    };
    accountsGrid = Look::placed<DBGrid>(area, "accountsGrid", QRect(24, 120, 539, 200));
    accountsGrid->setAccessibleName(QStringLiteral("Money accounts")); // it has no label of its own
    accountsGrid->setDataSource(
        source, {{SavingsColumn::name, QStringLiteral("Name")},
                 {SavingsColumn::number, QStringLiteral("Number")},
                 {SavingsColumn::code, QStringLiteral("Kind"), Qt::AlignLeft | Qt::AlignVCenter, false, {}, kindShown},
                 {SavingsColumn::amount, QStringLiteral("Opening balance"), {}, true}});
    accountsGrid->setColumnWidth(0, 145);
    accountsGrid->setColumnWidth(1, 198);
    accountsGrid->setColumnWidth(2, 62);
    accountsGrid->horizontalHeader()->setStretchLastSection(true);
    accountsGrid->setFocusPolicy(Qt::StrongFocus); // the list follows the boxes in tab order

    navigator = Look::placed<DBNavigator>(area, "navigator", QRect(24, 330, 120, 25));
    navigator->setDataSource(source);

    // the kind and closed mark follow the account in view; while editing they are the user's
    for (auto signal : {&Dataset::scrolled, &Dataset::rowsChanged})
        connect(&bookData->savings, signal, this, [this] {
            if (!isEditing())
                guarded(this, [this] { showStored(); });
        });

    // tab order is the order in which the controls were made above
    unlockWhileEditing({kindChoice, closedBox});
    enableOnlyWhileBrowsing(navigator);
    setEditing(false);
    showStored();
    button(Role::Add)->setFocus();
}

// Name, number and amount come from the dataset's fields, not from the boxes, so a caller that
// needs what was just typed runs table().updateRecord() first. An amount that cannot be read
// counts as zero.
MoneyAccount MoneyAccountsWindow::shown() const
{
    SavingsTable &savings = bookData->savings;
    return {savings.code->asLargeInt(),
            savings.name->asString(),
            savings.number->asString(),
            Money::fromStored(savings.amount->value()).value_or(Money()),
            MoneyAccounts::kinds().value(kindChoice->currentIndex()),
            closedBox->isChecked()};
}

MoneyAccount MoneyAccountsWindow::stored(qint64 code) const
{
    // The search runs over the list as showStored() last read it. A code not found there gets a
    // default account carrying that code, so callers need not handle a missing one.
    const auto found = std::find_if(m_stored.cbegin(), m_stored.cend(), [code](const MoneyAccount &a) { return a.code == code; });
    if (found != m_stored.cend())
        return *found;
    MoneyAccount added;
    added.code = code;
    return added;
}

void MoneyAccountsWindow::showStored()
{
    m_stored = MoneyAccounts::all(bookData->connection.handle());
    const MoneyAccount account = stored(bookData->savings.code->asLargeInt());
    kindChoice->setCurrentIndex(int(account.kind));
    closedBox->setChecked(account.closed);
    // A kind can change without a change in the dataset, so the grid is told to paint again.
    accountsGrid->viewport()->update(); // the kinds as stored
}

// No field fills these two controls, so without this a new account would start with whatever kind
// and closed mark were shown last.
void MoneyAccountsWindow::focusForAdd()
{
    kindChoice->setCurrentIndex(int(MoneyAccountKind::Bank));
    closedBox->setChecked(false);
    nameBox->setFocus();
}

void MoneyAccountsWindow::focusForEdit()
{
    nameBox->setFocus();
}

bool MoneyAccountsWindow::readyToSave()
{
    table().updateRecord(); // an opening balance the field refuses is said here
    const MoneyAccount account = shown();
    const MoneyAccountRules::Problem problem = MoneyAccountRules::problemOf(bookData->connection, account);
    if (problem == MoneyAccountRules::Problem::None)
        return true;
    // Only a missing name sends the user to the name box; every other problem goes to the number
    // box.
    Messages::inform(MoneyAccountRules::refusal(problem, account), this);
    (problem == MoneyAccountRules::Problem::NoName ? nameBox : numberBox)->setFocus();
    return false;
}

// The row gets its final form before carryToLedger() sees it: a number typed as " 123 " is trimmed
// to "123", and an empty opening balance becomes 0.0. Carrying first would hand over the untrimmed
// text.
void MoneyAccountsWindow::beforePost()
{
    SavingsTable &savings = bookData->savings;
    table().updateRecord();
    // stored as compared: an entry finds its account by the very number
    savings.name->setAsString(savings.name->asString().trimmed());
    savings.number->setAsString(savings.number->asString().trimmed());
    if (savings.amount->isNull())
        savings.amount->setAsFloat(0.0);
    m_balancesChange = MoneyAccountRules::carryToLedger(bookData->connection, shown());
    bookData->connection.noteWrite(&bookData->ledger); // a rollback shows the entries as they were again
}

void MoneyAccountsWindow::beforeCommit()
{
    MoneyAccountRules::keepOwn(bookData->connection, shown());
    // What carryToLedger() answered in beforePost() decides here: all balances are worked out
    // again only if they change, else an open ledger just refreshes its values.
    if (m_balancesChange) {
        // so that no balance lags behind the account; on a long ledger this takes a moment
        BusyCursor busy;
        RunningBalance(bookData->ledger).recomputeAll();
    } else if (bookData->ledger.isActive()) {
        bookData->ledger.refreshValues(); // the names carried
    }
}

void MoneyAccountsWindow::afterSave()
{
    showStored();
}

// Cancelling the row does not bring back the two unbound controls; reading the list again does.
void MoneyAccountsWindow::afterCancel()
{
    showStored();
}

// The base class is asked first, and this adds the two values kept outside the row. They are
// compared with the stored ones, so a kind changed and changed back counts as no change.
bool MoneyAccountsWindow::recordChanged()
{
    const MoneyAccount account = shown();
    const MoneyAccount before = stored(account.code);
    return MasterForm::recordChanged() || account.kind != before.kind || account.closed != before.closed;
}

bool MoneyAccountsWindow::mayDelete()
{
    // An empty text means nothing stands against deleting; otherwise it is the reason shown to the
    // user.
    const QString refusal = MoneyAccountRules::deleteRefusal(bookData->connection, bookData->savings.code->asLargeInt());
    if (refusal.isEmpty())
        return true;
    Messages::inform(refusal, this);
    return false;
}

void MoneyAccountsWindow::afterDelete(bool deleted)
{
    if (!deleted)
        return;
    MoneyAccountRules::forgetRemoved(bookData->connection);
    bookData->savings.refresh();
}
