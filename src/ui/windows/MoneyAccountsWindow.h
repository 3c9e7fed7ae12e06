#pragma once
#include "core/MoneyAccounts.h"
#include "ui/windows/MasterForm.h"

class DBEdit;
class DBGrid;
class DBNavigator;
class QCheckBox;
class QComboBox;

// Where the money is kept: checking and savings accounts, cash, cards. The name, number and
// opening balance are the account's row of the book; its kind and closed mark are kept beside it
// in the program's own table, written in the same Save.
class MoneyAccountsWindow : public MasterForm {
    Q_OBJECT
public:
    explicit MoneyAccountsWindow(QWidget *parent = nullptr);

private:
    void focusForAdd() override;
    void focusForEdit() override;
    bool readyToSave() override;
    void beforePost() override;
    void beforeCommit() override;
    void afterSave() override;
    void afterCancel() override;
    bool mayDelete() override;
    void afterDelete(bool deleted) override;
    bool recordChanged() override;

    // The account as the window shows it: the row's fields, the kind and closed mark chosen.
    MoneyAccount shown() const;
    // The stored account of that code; a new one's defaults when there is none yet.
    MoneyAccount stored(qint64 code) const;
    // The accounts read again from the book, the current one's kind and closed mark shown.
    void showStored();

    DBEdit *nameBox;
    DBEdit *numberBox;
    DBEdit *openingBox;
    QComboBox *kindChoice;
    QCheckBox *closedBox;
    DBGrid *accountsGrid;
    DBNavigator *navigator;
    QList<MoneyAccount> m_stored;  // as the book holds them, for the kinds shown
    bool m_balancesChange = false; // the Save changes the account's balances
};
