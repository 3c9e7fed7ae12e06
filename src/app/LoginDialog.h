#pragma once
#include "ui/controls/Look.h"

class DBLookupComboBox;
class QLineEdit;
class QPushButton;
class MainWindow;

// The login: pick a user, type the password; a right one switches the main window's commands by
// the user's access level. The level of every attempt is recorded for the exit path.
class LoginDialog : public FormWindow {
    Q_OBJECT
public:
    explicit LoginDialog(MainWindow &principal);

private:
    void ok();
    void cancel();
    // Records the attempt's level; on a right password a stored plain text becomes its hash.
    void record(const QString &level, bool right, const QString &typed);

    MainWindow &m_principal;
    DBLookupComboBox *userList;
    QLineEdit *passwordBox;
    QPushButton *okButton;
    QPushButton *cancelButton;
};
