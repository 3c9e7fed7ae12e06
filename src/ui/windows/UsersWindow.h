#pragma once
#include "ui/windows/MasterForm.h"

class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class QLineEdit;

// The people who may log in: a name, an access level and a password, kept as its hash. What a
// user is held to is core/UserRules'; every save here marks the user deletable.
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
    void forgetPassword();

    DBEdit *userNameBox;
    DBComboBox *levelChoice;
    QLineEdit *passwordBox; // the password as typed; the book keeps only its hash
    DBGrid *usersGrid;
    DBNavigator *navigator;
};
