#pragma once
#include "ui/controls/Look.h"

class DBLookupComboBox;
class QLineEdit;
class QPushButton;
class MainWindow;

// The login: pick a user, type the password; a right one switches the main window's commands by
// the user's access level. The level of a right login is recorded for the exit path.
class LoginDialog : public FormWindow {
    Q_OBJECT
public:
    explicit LoginDialog(MainWindow &principal);

private:
    void ok();
    void cancel();
    // Records the level of a right login; a stored plain text password becomes its hash.
    void record(const QString &level, const QString &typed);

    MainWindow &m_principal;
    DBLookupComboBox *userList;
    QLineEdit *passwordBox;
    QPushButton *okButton;
    QPushButton *cancelButton;
};
