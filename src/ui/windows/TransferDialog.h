#pragma once
#include "core/Transfers.h"
#include "ui/controls/Look.h"

class DBDateEdit;
class LedgerWindow;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Money moved from one money account to another: From, To, the date (today at first), the amount
// and notes. OK writes both sides of the transfer and the balances they change together, and the
// ledger shows the money out; a refusal says why, writes nothing and keeps what was typed.
class TransferDialog : public FormWindow {
    Q_OBJECT
public:
    explicit TransferDialog(LedgerWindow &flow);

    // The money accounts money may move between: those not closed, the first first.
    static QList<MoneyAccount> openAccounts();

private:
    void ok();
    // What is typed, checked; none when it is refused (the message shown, the box concerned focused).
    std::optional<Transfer> typedTransfer();
    std::nullopt_t refuse(QWidget *box, const QString &message);
    QComboBox *accountList(const char *name, const QString &caption, int top, int chosen);
    MoneyAccount chosen(const QComboBox *list) const;

    LedgerWindow &m_flow;
    QList<MoneyAccount> m_accounts;
    QComboBox *fromList;
    QComboBox *toList;
    DBDateEdit *dateBox;
    QLineEdit *amountBox;
    QPlainTextEdit *notesBox;
};
