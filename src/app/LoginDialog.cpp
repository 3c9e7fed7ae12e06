#include "app/LoginDialog.h"

#include "app/MainWindow.h"
#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Password.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/EnterAsTab.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"
#include "ui/controls/TextValidator.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

LoginDialog::LoginDialog(MainWindow &principal)
    : FormWindow(QStringLiteral("Login"), Pictures::picture(Pictures::Login), QSize(281, 241), &principal,
                 FrameStyle{.titlePixels = 27,
                            .gradientTop = QApplication::palette().color(QPalette::Button),
                            .buttonBand = false,
                            .closeBox = false})
    , m_principal(principal)
{
    setObjectName(QStringLiteral("loginDialog"));
    QWidget *area = body();

    userList = Look::placed<DBLookupComboBox>(area, "userList", QRect(40, 30, 161, 24), QStringLiteral("Username"));
    // The name is both the text in the list and its key, which is why ok() can look the key up in
    // the name column.
    userList->setListSource(&bookData->usersSource, UserColumn::name, UserColumn::name);
    passwordBox = Look::placed<QLineEdit>(area, "passwordBox", QRect(40, 82, 74, 24), QStringLiteral("Password"));
    passwordBox->setEchoMode(QLineEdit::Password);
    auto *lowerCase = new TextValidator(passwordBox);
    lowerCase->setLetterCase(TextValidator::Lower);
    passwordBox->setValidator(lowerCase);

    okButton = new QPushButton(QStringLiteral("OK"), area);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(40, 128, 75, 28);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), area);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(126, 128, 75, 28);
    // Enter moves on from the list and the password box; on a focused button it presses it
    EnterAsTab::limitTo(this, {userList, passwordBox});
    for (QPushButton *b : {okButton, cancelButton})
        b->setAutoDefault(true);

    userList->setFocus();

    connect(okButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { ok(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &LoginDialog::cancel);
}

void LoginDialog::ok()
{
    const QVariant user = userList->keyValue();
    const QString typed = passwordBox->text();
    if (user.isNull() || userList->currentIndex() < 0 || typed.isEmpty()) {
        userList->setFocus();
        Messages::inform(QStringLiteral("Please inform Username and Password"), this);
        return;
    }
    Table &users = bookData->users;
    users.locate(UserColumn::name, user);
    const QString level = bookData->users.level->asString();
    const auto number = Format::parseWholeNumber(level);
    if (!number) // nothing is compared, switched or recorded: the dialog stays as it was
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(level));
    passwordBox->setText(QString()); // the typed password is kept nowhere, not even in the box's undo

    if (!Password::verify(bookData->users.password->asString(), typed)) {
        // nothing is recorded: the exit path reads the level of a login that was let in
        Messages::inform(QStringLiteral("Wrong Password. Please,Try Again!"), this);
        userList->setFocus();
        return;
    }
    record(level, typed);
    m_principal.applyAccessLevel(int(*number));
    accept();
}

void LoginDialog::record(const QString &level, const QString &typed)
{
    Connection &db = bookData->connection;
    if (db.isReadOnly())
        return; // a book that cannot be written is only read: the login records nothing
    db.startTransaction();
    try {
        if (!Password::isHash(bookData->users.password->asString())) {
            bookData->users.edit();
            bookData->users.password->setAsString(Password::hash(typed));
            bookData->users.post();
        }
        bookData->company.edit();
        bookData->company.logLevel->setAsString(level);
        bookData->company.post();
        db.commit();
    } catch (...) {
        bookData->users.cancel();
        bookData->company.cancel();
        db.rollback();
        throw;
    }
}

void LoginDialog::cancel()
{
    reject();
    // a user switching users goes back to the program as it was; at the start, Cancel ends it
    if (!m_principal.loggedIn())
        m_principal.endAtOnce();
}
