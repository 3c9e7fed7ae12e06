#pragma once
#include "core/Reconciliation.h"
#include "ui/controls/Look.h"

class DBDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class ReconcileEntriesModel;

// A bank statement held against the book: the money account, the statement's date and closing
// balance (at first those of the account's last OFX import), and the account's entries up to that
// date not yet reconciled, each ticked when the bank has it (those already cleared come ticked).
// The cleared balance and the difference to the closing balance follow every tick; Finish, offered
// at a difference of 0.00, marks the ticked entries reconciled and says how many.
class ReconcileWindow : public FormWindow {
    Q_OBJECT
public:
    explicit ReconcileWindow(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override; // Cancel, Esc and the close box ask before ticks are lost

private:
    MoneyAccount chosenAccount() const;
    // The statement proposed for the account chosen: its last import's, else today's and none.
    void proposeStatement();
    void readEntries();
    void showDifference();
    // The closing balance typed; none while it is no amount.
    std::optional<Money> closing() const;
    void tickAll(bool ticked);
    void finish();

    QList<MoneyAccount> m_accounts;
    ReconcileStatement m_statement;
    QSet<qint64> m_startTicks; // as the entries were read: what Cancel may drop without asking
    ReconcileEntriesModel *m_model;
    QComboBox *accountList;
    DBDateEdit *dateBox;
    QLineEdit *closingBox;
    QLabel *lastReconciledLabel;
    QTableView *entriesGrid;
    QLabel *clearedLabel;
    QLabel *differenceLabel;
    QPushButton *finishButton;
};
