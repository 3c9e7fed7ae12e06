#pragma once
#include "core/LedgerEntry.h"
#include "core/LedgerUndo.h"
#include "core/MoneyAccounts.h"
#include "core/RunningBalance.h"
#include "core/Transfers.h"
#include "ui/windows/MasterForm.h"

class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

// The ledger: every entry in a grid beside the entry form, with the running balance. The sign
// of an amount follows its account's kind; every change is followed by the balance refresh, and
// the window recomputes the balances whenever it comes back from a dialog it opened, keeping the
// entry that dialog left current. Above the grid the user chooses to see every money account's
// entries or one account's, with the balances of what is shown.
class LedgerWindow : public MasterForm {
    Q_OBJECT
public:
    explicit LedgerWindow(QWidget *parent = nullptr);
    ~LedgerWindow() override;

    // The balances of every entry; at the first showing, the current entry is today's first,
    // else the first of this month (of this year), else the last; later the current entry stays.
    // Cheap when nothing was written since the last one.
    void activationPass();
    // Opens on the entry of that code instead of today's.
    void startAt(qint64 code);
    // Shows only the entries without a paid date ("Unpaid only" above the grid).
    void showUnpaidOnly();
    // Print previews the cash-flow report: it is shown only to a level that may see reports.
    void setReportsAllowed(bool allowed);
    // The balances from the day of the given stored date on (all for an empty one), with the
    // progress bar's captions.
    void balanceRefresh(const QString &fromDate);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setControlsEditing(bool editing) override;
    void focusForAdd() override;
    void focusForEdit() override;
    void help() override;
    bool readyToSave() override;
    bool recordChanged() override;
    void beforePost() override;
    void beforeCommit() override;
    void afterSave() override;
    void afterCancel() override;
    bool mayEdit() override;
    bool mayDelete() override;
    void afterDelete(bool deleted) override;
    // Delete puts the entry, a transfer's both sides, into the bin as one deletion.
    void removeCurrent() override;
    void afterDeleteKept() override;
    void beforeCommand(Role role) override;
    void search() override;
    void copy() override;
    void transfer() override;
    void print() override;

    // The vendor and the account the lists show, read by their codes from their tables' rows
    // (not from the tables' current rows, which other windows move); none for a code that matches
    // no row.
    std::optional<VendorChoice> chosenVendor() const;
    std::optional<AccountChoice> chosenAccount() const;
    // The amount as entered, for an account of that kind: an untouched amount of a payable entry
    // moved to a receivable account loses its minus.
    std::optional<Money> enteredAmount(AccountKind kind);
    LedgerEntry entryToSave();

    // The money accounts as the book holds them now, in both lists; the choice above the grid
    // stays on its account while that account is there.
    void readMoneyAccounts();
    // The account chosen above the grid; none for all of them.
    std::optional<qint64> shownMoneyAccount() const;
    // The entries of the account chosen above the grid, or every entry, and the balances that go
    // with them: within that account, or the total of every account with their openings. Of
    // those, only the unpaid ones, those of one account or of one vendor when the choices beside
    // it say so.
    void showChosenMoneyAccount();
    // The accounts and vendors as the book holds them now, in the lists above the grid; each list
    // stays on its choice while it is there.
    void readFilterLists();
    // An entry that the choices above the grid leave out made current: they go to every entry first.
    void showAmongAllMoneyAccounts(const QVariant &code);
    // The entry's money account in its list: the one it belongs to, or for a new entry the
    // account shown above the grid, else the last one used; a closed account only for an entry
    // already on it.
    void showEntryMoneyAccount();
    // The account the entry's list shows, read by its code from the book's accounts as they are
    // now; none when it is no longer there.
    std::optional<MoneyAccount> chosenMoneyAccount() const;
    // The balance box: the current entry's figure as the grid's Balance column shows it.
    void showBalance();
    // While editing: the amount shows the sign its account gives, as Save will store it.
    void applySignRule();
    void colourAmounts();
    void hideProgress(bool clearCaption = true);
    // The transfer that the current entry is one side of, if it is one.
    std::optional<TransferSides> currentTransfer() const;
    QString aboutTransfer(const QString &more) const; // m_transferSides's accounts, then more
    // Why the current entry is best left alone: a reconciliation counted it, or the other side of its
    // transfer, which changes with it; empty when none did.
    QString aboutReconciled() const;
    // Saving one side of a transfer: false (the window stays editing) when the change is refused
    // or the user does not want both sides changed.
    bool changeBothSides(const LedgerEntry &side);
    // The grid, its Vendor column and the vendor list above it as wide and the grid as tall as the
    // window now has room for.
    void fitGridToWindow();
    // Opens a dialog of the ledger modally; the activation pass follows when it closes.
    void openDialog(QDialog *dialog);
    // The entry a delete of these leaves current, as deleting a row does: the next one that
    // stays, none when they were the last.
    QVariant entryAfter(const QList<qint64> &deleted) const;
    // Ctrl+Z while browsing: the last save or delete of the ledger taken back, after asking.
    void undo();

    // The entries chosen in the grid, in its order: several with Shift or Ctrl, else the current one.
    QList<qint64> chosenCodes() const;
    // Mark Paid, the Series menu's commands and the same in the grid's context menu.
    void addEntryCommands(QWidget *area);
    void markPaid();
    // The later entries of the current one's series go into the bin as one deletion, after asking;
    // Ctrl+Z takes it back as it takes back a Delete.
    void deleteRestOfSeries();
    // The current entry and the later ones of its series still due take the amount, account and
    // vendor given; paid ones are left.
    void changeRestOfSeries();
    // The "+" beside the vendor list (Alt+N), while editing: a new vendor, chosen for the entry.
    void addNewVendorButton(QWidget *area);
    void newVendor();
    // The series of the current entry; none, said to the user, when it is in none.
    std::optional<qint64> currentSeries();

    RunningBalance m_balance;
    bool m_activated = false;
    bool m_positioned = false;
    QString m_refreshFrom;                             // the earliest day the change being saved touches
    bool m_amountEdited = false;                       // typed into since it was last taken
    std::optional<std::optional<Money>> m_typedAmount; // what was typed in this edit, once typed
    QList<MoneyAccount> m_moneyAccounts;               // as last read from the book
    std::optional<QSize> m_gridRoom;                   // right of and below the grid, at the window's own size
    // the transfer that the entry being saved or deleted is one side of, and that side as saved
    std::optional<TransferSides> m_transferSides;
    LedgerEntry m_savedSide;
    // the entries the Save being made writes, as they were before it, for Undo
    QList<std::pair<qint64, LedgerUndo::Image>> m_beforeSave;
    qint64 m_deletion = 0; // the bin's deletion that Delete made
    QString m_deletedFrom; // the earliest day of the entries Delete took

    DBDateEdit *dueDateBox;
    DBLookupComboBox *vendorList;
    DBLookupComboBox *accountList;
    QComboBox *moneyAccountList;
    DBEdit *amountBox;
    DBEdit *invoiceBox;
    DBMemo *notesBox;
    DBDateEdit *paidDateBox;
    QLineEdit *balanceBox;
    QComboBox *moneyAccountView;
    QCheckBox *unpaidOnlyBox;
    QComboBox *accountFilterList;
    QComboBox *vendorFilterList;
    DBGrid *ledgerGrid;
    DBNavigator *navigator;
    QProgressBar *balanceProgress;
    QToolButton *newVendorButton;
    QPushButton *markPaidButton;
    QPushButton *seriesButton;
    QMenu *entryMenu; // the grid's context menu
};
