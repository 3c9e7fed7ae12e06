#pragma once
#include "ui/windows/MasterForm.h"

class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class QLineEdit;

// The people who may log in: a name, an access level and a password, kept as its hash. A user
// whose row came into the book with Repr_Locked 0 (the first Administrator) cannot be deleted;
// every save here marks the user deletable.
class UsersWindow : public MasterForm {
    Q_OBJECT
public:
    explicit UsersWindow(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setControlsEditing(bool editing) override;
    void focusForAdd() override;
    void focusForEdit() override;
    void help() override;
    bool readyToSave() override;
    void beforePost() override;
    bool mayDelete() override;
    void afterDelete(bool deleted) override;
    bool recordChanged() override;
    bool addingWithoutPassword() const;
    // Whether another user than the current one has a level that manages the program (1 or 9).
    void forgetPassword();

    DBEdit *userNameBox;
    DBComboBox *levelChoice;
    QLineEdit *passwordBox; // the password as typed; the book keeps only its hash
    DBGrid *usersGrid;
    DBNavigator *navigator;
};
