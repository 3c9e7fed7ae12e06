#pragma once
#include "core/EntryFilter.h"
#include "ui/controls/SearchWindow.h"

class DBDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;

// The transaction search: the entries that meet what a person remembers of them (a vendor named
// in the ledger, the due dates, the amount, the account and money account, a word of the notes or
// invoice number, whether they are paid), the newest first; Enter or a double-click on one makes
// it the ledger's current entry. Choosing a vendor searches at once; Find searches with what else
// is filled in.
class TransactionSearch : public SearchWindow {
    Q_OBJECT
public:
    explicit TransactionSearch(QWidget *parent = nullptr);

signals:
    // the entry chosen is not among those the ledger shows (its choices above the grid leave it out)
    void entryNotShown(const QVariant &code);

private:
    bool choosing(const QString &name) override;
    void search(const QString &name) override;
    void resultDoubleClicked(int row) override;

    // What the boxes ask for; throws DataError saying which box holds what cannot be searched.
    EntryFilter typedFilter(const QString &vendorName) const;
    void showCount(const EntryFilter &filter);

    Query m_vendors; // each vendor named in the ledger once, by name
    DataSource m_vendorSource{m_vendors};
    QList<MoneyAccount> m_moneyAccounts;

    DBDateEdit *fromBox;
    DBDateEdit *toBox;
    QComboBox *accountList;
    QLineEdit *amountBox;
    QLineEdit *leastBox;
    QLineEdit *mostBox;
    QComboBox *moneyAccountList;
    QComboBox *stateList;
    QLineEdit *textBox;
    QPushButton *findButton;
    QLabel *countLabel;
};
