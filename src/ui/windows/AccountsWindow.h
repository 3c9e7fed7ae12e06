#pragma once
#include "ui/windows/MasterForm.h"

class DBEdit;
class DBGrid;
class DBNavigator;
class DBRadioGroup;

// The chart of accounts. Each account is payable ("D" and "P") or receivable ("C" and "R"); the
// window keeps the two letters paired.
class AccountsWindow : public MasterForm {
    Q_OBJECT
public:
    explicit AccountsWindow(QWidget *parent = nullptr);

private:
    void afterAppend() override;
    void focusForAdd() override;
    void focusForEdit() override;
    void help() override;
    bool readyToSave() override;
    void beforePost() override;
    void afterDelete(bool deleted) override;
    void keepPairing();

    DBEdit *nameBox;
    DBRadioGroup *kindChoice; // payable or receivable
    DBGrid *accountsGrid;
    DBNavigator *navigator;
};
