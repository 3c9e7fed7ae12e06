/*
 * Adds, changes and deletes users through the buttons and record handling of MasterForm, which the
 * overrides here adapt. Name and level are bound to bookData->users, but the password box is not:
 * beforePost() hashes its text into the record. The window therefore has to account for the typed
 * password itself, when it asks whether anything changed, whether a new user is complete, and when
 * to empty the box. readyToSave() must come before beforePost(), which empties the box that
 * readyToSave() tests.
 */
#include "ui/windows/UsersWindow.h"

#include "ui/windows/HelpWindows.h"
#include "core/BookData.h"
#include "core/UserRules.h"
#include "core/Password.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"
#include "ui/controls/TextValidator.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kNeedPassword = QStringLiteral("Please create a password!");
}

UsersWindow::UsersWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Users"), Pictures::picture(Pictures::Login), QSize(587, 481), parent, bookData->users,
                 {bookData->counters.users, bookData->users.code, CounterPosting::BeforeTransaction},
                 QStringLiteral("Would you like to delete this User?"),
                 {Role::Add, Role::Edit, Role::Delete, Role::Save, Role::Cancel, Role::Help, Role::Close})
{
    setObjectName(QStringLiteral("usersWindow"));
    setDeleteCaption(QStringLiteral("Delete User"));
    QWidget *area = body();

    // tab order is the order in which the controls are made
    userNameBox = Look::placed<DBEdit>(area, "userNameBox", QRect(24, 34, 185, 24), QStringLiteral("Username"));
    userNameBox->setDataField(bookData->usersSource, UserColumn::name);
    levelChoice = Look::placed<DBComboBox>(area, "levelChoice", QRect(224, 34, 60, 24), QStringLiteral("Level"));
    levelChoice->addItems({QStringLiteral("1"), QStringLiteral("2")});
    levelChoice->setOwnItemsOnly(false);
    levelChoice->setDataField(bookData->usersSource, UserColumn::level);
    passwordBox = Look::placed<QLineEdit>(area, "passwordBox", QRect(300, 34, 120, 24), QStringLiteral("Password"));
    passwordBox->setEchoMode(QLineEdit::Password);
    auto *lowerCase = new TextValidator(passwordBox); // the book keeps a hash: the password may be long
    lowerCase->setLetterCase(TextValidator::Lower);
    passwordBox->setValidator(lowerCase);
    passwordBox->installEventFilter(this);

    usersGrid = Look::placed<DBGrid>(area, "usersGrid", QRect(24, 90, 480, 137));
    usersGrid->setDataSource(bookData->usersSource,
                             {{UserColumn::name, QStringLiteral("username")}, {UserColumn::level, QStringLiteral("Level")}});
    usersGrid->setColumnWidth(0, 300);
    QPalette grey = usersGrid->palette();
    grey.setColor(QPalette::Base, QColor(0xe4, 0xe4, 0xe4));
    usersGrid->setPalette(grey);
    QFont bold = usersGrid->horizontalHeader()->font();
    bold.setBold(true);
    usersGrid->horizontalHeader()->setFont(bold);
    usersGrid->horizontalHeader()->setSectionsClickable(true);
    // a click on a title orders the users by that column for the rest of the run; the login
    // list shows the same table, in the same order
    connect(usersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (isEditing())
            return; // re-ordering would post the user being edited
        guarded(this, [&] {
            // The clicked column counts the grid's columns, which are only name and level, so
            // fieldOf() turns it into the table's field number before fields() is indexed.
            const Field &field = *bookData->users.fields()[size_t(usersGrid->datasetModel()->fieldOf(column))];
            bookData->users.setIndexFieldNames(field.name());
        });
    });

    navigator = Look::placed<DBNavigator>(area, "navigator", QRect(24, 240, 120, 25));
    navigator->setDataSource(bookData->usersSource);

    unlockWhileEditing({userNameBox, levelChoice, passwordBox});
    enableOnlyWhileBrowsing(navigator);
    // Comes after the controls are made, because setControlsEditing() uses the name and password
    // boxes.
    setEditing(false);
    button(Role::Add)->setFocus();
}

// The password box is emptied on entering and on leaving editing, so text typed for one user
// cannot be saved with another. Leaving also undoes what focusForEdit() did to the name box and
// the placeholder.
void UsersWindow::setControlsEditing(bool editing)
{
    forgetPassword();
    if (!editing) {
        userNameBox->setEnabled(true);
        passwordBox->setPlaceholderText(QString());
    }
}

void UsersWindow::focusForAdd()
{
    userNameBox->setEnabled(true);
    userNameBox->setFocus();
    passwordBox->setPlaceholderText(QString());
}

// The name box is disabled, so the focus starts at the level. The placeholder tells the user what
// beforePost() does with an empty box: the old password stays.
void UsersWindow::focusForEdit()
{
    userNameBox->setEnabled(false); // an existing user keeps its name
    levelChoice->setFocus();
    passwordBox->setPlaceholderText(QStringLiteral("unchanged"));
}

// The Inserting state tells a new user from an existing one, for whom an empty box is allowed.
// eventFilter() and readyToSave() share this test and so keep to one rule.
bool UsersWindow::addingWithoutPassword() const
{
    return isEditing() && table().state() == Dataset::Inserting && passwordBox->text().isEmpty();
}

bool UsersWindow::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the password box empty while adding a user: a new user needs a password. The focus
    // going to Cancel, or away with the window, is no leaving.
    if (watched == passwordBox && event->type() == QEvent::FocusOut && addingWithoutPassword()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Qt has already set the new focus widget when it delivers FocusOut, so this is where the
        // focus is going.
        const QWidget *to = QApplication::focusWidget();
        // a click on Save says it itself
        const bool toButton = to == button(Role::Cancel) || (to == button(Role::Save) && reason == Qt::MouseFocusReason);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toButton) {
            Messages::inform(kNeedPassword, this);
            // The focus change is still under way here, so taking the focus back waits for the
            // event loop. With the box as context, the call is dropped if the box is destroyed
            // first.
            QTimer::singleShot(0, passwordBox, [box = passwordBox] { box->setFocus(); });
        }
    }
    return MasterForm::eventFilter(watched, event);
}

void UsersWindow::forgetPassword()
{
    passwordBox->setText(QString()); // unlike clear(), leaves nothing to undo
}

// The base class is not told of the unbound password box; without the second test, typing only a
// new password would not count as a change.
bool UsersWindow::recordChanged()
{
    return MasterForm::recordChanged() || !passwordBox->text().isEmpty();
}

bool UsersWindow::readyToSave()
{
    // The rules below read the record and not the boxes, so the record has to be brought up to
    // date first.
    table().updateRecord();
    using UserRules::Problem;
    const Problem problem = UserRules::problemOf(bookData->users);
    QString refusal = UserRules::refusal(problem, bookData->users.name->asString());
    // The two name problems send the focus to the name box and the others to the level. The
    // password is looked at only when the rules find nothing, so the user gets one message at a
    // time.
    QWidget *box =
        problem == Problem::NoName || problem == Problem::NameTaken ? static_cast<QWidget *>(userNameBox) : levelChoice;
    if (problem == Problem::None && addingWithoutPassword()) {
        refusal = kNeedPassword;
        box = passwordBox;
    }
    // An empty text is the go-ahead, so the save depends on UserRules::refusal() giving none for
    // Problem::None.
    if (refusal.isEmpty())
        return true;
    Messages::inform(refusal, this);
    box->setFocus();
    return false;
}

void UsersWindow::beforePost()
{
    // an empty box while editing keeps the password the user has
    if (!passwordBox->text().isEmpty())
        bookData->users.password->setAsString(Password::hash(passwordBox->text()));
    // Must follow the hashing, which reads the box; after it the typed password no longer stands
    // on the screen.
    forgetPassword();
    // Written on every save, for new and edited users alike, whatever the field held before.
    bookData->users.locked->setAsInteger(1);
}

bool UsersWindow::mayDelete()
{
    if (UserRules::mayDelete(bookData->users))
        return true;
    Messages::inform(QStringLiteral("This user cannot be deleted"), this);
    return false;
}

// The table is read again only after a deletion that took place; otherwise it is left alone.
void UsersWindow::afterDelete(bool deleted)
{
    if (deleted)
        bookData->users.refresh();
}

void UsersWindow::help()
{
    showHelp<UsersHelp>(this);
}
