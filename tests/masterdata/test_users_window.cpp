// The users window on a real book.
#include "WindowTest.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "ui/windows/UsersWindow.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

// These tests add, edit and delete users through their window and check the stored rows, the
// hashed passwords and the messages. The password box stands apart from the dataset: its text
// becomes a hash on Save, and neither Save nor Cancel leaves it on the screen. Two tests go on to
// the login dialog and the main window, to show that what was saved here decides who can log in,
// with which commands and in what order users are listed. Each test begins with one user, the
// Administrator at level 9.
class TestRepresentantes : public QObject, WindowTest<UsersWindow> {
    Q_OBJECT

    DBEdit *username() { return window->findChild<DBEdit *>("userNameBox"); }
    QLineEdit *password() { return window->findChild<QLineEdit *>("passwordBox"); }
    DBComboBox *level() { return window->findChild<DBComboBox *>("levelChoice"); }
    // The columns are put into the SELECT as they stand, so a caller may pass several names, which
    // come back joined by bars, or count(*). The count gives "0" for a user that is not stored,
    // where a plain column would have no row to read.
    QString stored(const QString &user, const QString &columns)
    {
        return book->value(QStringLiteral("SELECT %1 FROM Representantes WHERE Repr_Name = '%2'").arg(columns, user));
    }
    // The level's text is selected first so that the typed one replaces whatever the box begins
    // with. Nothing is checked here: Save may have been refused, so a caller that depends on the
    // user has to look at the messages or at the stored row.
    void addUser(const QString &name, const QString &levelText, const QString &typed)
    {
        click("addButton");
        QTest::keyClicks(username(), name);
        level()->lineEdit()->selectAll();
        QTest::keyClicks(level()->lineEdit(), levelText);
        QTest::keyClicks(password(), typed);
        click("saveButton");
    }

private slots:
    void init()
    {
        openBook();
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // The password is put into small letters before it is hashed, so SeCret is verified as secret.
    // The new user gets code 2, following the Administrator's 1.
    void aUserIsAddedWithTheHashOfALowerCasePassword()
    {
        addUser(QStringLiteral("Clerk"), QStringLiteral("2"), QStringLiteral("SeCret"));
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(stored("Clerk", "Repr_Code, Repr_nivel, Repr_Locked"), QStringLiteral("2|2|1"));
        const QString hash = stored("Clerk", "Repr_Password");
        QVERIFY(Password::isHash(hash));
        QVERIFY(Password::verify(hash, QStringLiteral("secret")));
        QCOMPARE(password()->text(), QString()); // nothing of the password stays on screen
        QVERIFY(!bookData->connection.inTransaction());
    }

    // The level is typed into the box and not picked from its list, and reaches the column
    // unchanged.
    void aTypedLevelIsStoredAsTyped()
    {
        addUser(QStringLiteral("Owner"), QStringLiteral("9"), QStringLiteral("pw"));
        QCOMPARE(stored("Owner", "Repr_nivel"), QStringLiteral("9"));
    }

    void editingWithoutANewPasswordKeepsTheOldOne()
    {
        addUser(QStringLiteral("Clerk"), QStringLiteral("2"), QStringLiteral("first"));
        const QString before = stored("Clerk", "Repr_Password");
        // The edit works on the current user, so the dataset is placed on Clerk first.
        bookData->users.locate(QStringLiteral("Repr_Name"), QStringLiteral("Clerk"));
        click("editButton");
        QVERIFY(!username()->isEnabled()); // an existing user keeps its name
        QVERIFY(level()->hasFocus());
        level()->lineEdit()->selectAll();
        QTest::keyClicks(level()->lineEdit(), "1");
        password()->setFocus();
        username()->setFocus(); // leaving the empty box while editing asks nothing
        click("saveButton");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        // The stored text is identical to the one before, so the hash was left alone and not made
        // again. The level changed in the same save, which shows that the save itself went
        // through.
        QCOMPARE(stored("Clerk", "Repr_Password"), before);
        QVERIFY(Password::verify(stored("Clerk", "Repr_Password"), QStringLiteral("first")));
        QCOMPARE(stored("Clerk", "Repr_nivel"), QStringLiteral("1"));
        // The name is locked only during the edit of an existing user and opens again after Save.
        QVERIFY(username()->isEnabled());
    }

    // The lack of a password is reported twice, on leaving the empty box and again on Save.
    // Neither ends the edit. Cancel then stores no user, but the code it had taken stays used, so
    // the counter reads 2.
    void aNewUserNeedsAPassword()
    {
        click("addButton");
        QTest::keyClicks(username(), "Nopass");
        QTest::keyClicks(level()->lineEdit(), "2");
        password()->setFocus();
        QTest::keyClick(password(), Qt::Key_Return); // Enter moves on, as Tab
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Please create a password!"));
        // The focus may come back after pending events have run, so this waits for it instead of
        // testing at once.
        QTRY_VERIFY(password()->hasFocus());
        // The list is emptied so that the message read below can only come from Save and not from
        // leaving the box.
        Messages::clearShown();
        click("saveButton");
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Please create a password!"));
        QVERIFY(window->isEditing());
        click("cancelButton");
        QCOMPARE(stored("Nopass", "count(*)"), QStringLiteral("0"));
        QCOMPARE(book->value("SELECT Inf_Representantes FROM Informativo"), QStringLiteral("2")); // the code is used up
        QVERIFY(!bookData->connection.inTransaction());
    }

    // What would leave a user unable to log in, or nobody able to manage the users, is refused.
    void savesThatWouldLockUsersOutAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << ""
                                 << "2"
                                 << "Please type a username.";
        QTest::newRow("a name in use") << "Administrator"
                                       << "2"
                                       << "There is already a user named Administrator.";
        QTest::newRow("a level that is not a number")
            << "Clerk"
            << "a"
            << "The level must be a whole number: 1 or 9 for every command, 2 for fewer.";
        QTest::newRow("no level") << "Clerk"
                                  << ""
                                  << "The level must be a whole number: 1 or 9 for every command, 2 for fewer.";
        // The name is left empty because it is not used: this row edits the Administrator instead
        // of adding a user.
        QTest::newRow("the last manager made a clerk")
            << ""
            << "2"
            << "At least one user must keep level 1 or 9, or nobody could manage the users.";
    }
    void savesThatWouldLockUsersOutAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, levelText);
        QFETCH(QString, message);
        // The expected message selects the path. For the last manager the existing user is edited
        // and given level 2; the other rows add a new user, so their name and password are typed.
        if (message.startsWith(QStringLiteral("At least"))) {
            click("editButton"); // the Administrator, the only manager
        } else {
            click("addButton");
            QTest::keyClicks(username(), name);
            QTest::keyClicks(password(), "pw");
        }
        level()->lineEdit()->selectAll();
        QTest::keyClicks(level()->lineEdit(), levelText);
        // Typing an empty text sends no keys and would leave the selected level in place, so it is
        // deleted explicitly.
        if (levelText.isEmpty())
            level()->lineEdit()->del();
        click("saveButton");
        QCOMPARE(Messages::shown().value(0).text, message);
        QVERIFY(window->isEditing());
        click("cancelButton");
        // The result "1|9" means one user, still at level 9: the refused save left neither a new
        // user nor a changed level behind.
        QCOMPARE(book->value("SELECT count(*) || '|' || group_concat(Repr_nivel) FROM Representantes"), QStringLiteral("1|9"));
    }

    void aNewLevelTwoUserLogsInWithFewerCommands()
    {
        addUser(QStringLiteral("Clerk"), QStringLiteral("2"), QStringLiteral("Counter42"));
        MainWindow principal;
        LoginDialog login(principal);
        auto *users = login.findChild<DBLookupComboBox *>("userList");
        users->setCurrentIndex(users->findText(QStringLiteral("Clerk")));
        // The password was set as Counter42 and is typed here in capitals. It is accepted because
        // case does not count.
        QTest::keyClicks(login.findChild<QLineEdit *>("passwordBox"), "COUNTER42");
        QTest::mouseClick(login.findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        // Level 2 may open the vendors but not the users, so one command of each sort is checked.
        QVERIFY(principal.command(QStringLiteral("vendorsCommand"))->isEnabled());
        QVERIFY(!principal.command(QStringLiteral("usersCommand"))->isEnabled());
    }

    // The Administrator's fields are untouched, yet closing asks, so text in the password box
    // counts as a change by itself. No keeps the window open, and Cancel then clears the box.
    void aPasswordTypedCountsAsAChangeAndIsForgotten()
    {
        click("editButton");
        QTest::keyClicks(password(), "newpass");
        Messages::scriptAnswers({false});
        window->close();
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Discard the changes to this record?"));
        QVERIFY(window->isVisible());
        click("cancelButton");
        // A cleared line edit could still give its text back through undo, which would put the
        // password on the screen again.
        password()->undo();
        QCOMPARE(password()->text(), QString()); // nothing of it is left to undo
    }

    void aTitleClickWhileEditingWaits()
    {
        click("addButton");
        QTest::keyClicks(username(), "Amy");
        auto *header = window->findChild<DBGrid *>("usersGrid")->horizontalHeader();
        // The click lands five pixels inside the second column's title, which while browsing
        // orders the users by level. During an insertion that would disturb the unsaved record, so
        // the dataset must still be inserting afterwards and Amy must be saved in full.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(bookData->users.state(), Dataset::Inserting);
        QTest::keyClicks(level()->lineEdit(), "2");
        QTest::keyClicks(password(), "pw");
        click("saveButton");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QVERIFY(Password::verify(stored("Amy", "Repr_Password"), QStringLiteral("pw")));
    }

    void onlyUsersSavedHereCanBeDeleted()
    {
        // The Administrator came with the book and was not saved in this window, so the refusal
        // comes at once, with no question before it.
        bookData->users.locate(QStringLiteral("Repr_Name"), QStringLiteral("Administrator"));
        click("deleteButton");
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("This user cannot be deleted"));

        // Temp is saved here and can be deleted, after a question with its own title and text. The
        // messages are cleared first so that the one read below belongs to this deletion.
        addUser(QStringLiteral("Temp"), QStringLiteral("2"), QStringLiteral("pw"));
        Messages::clearShown();
        Messages::scriptAnswers({true});
        bookData->users.locate(QStringLiteral("Repr_Name"), QStringLiteral("Temp"));
        click("deleteButton");
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Delete User"));
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Would you like to delete this User?"));
        QCOMPARE(stored("Temp", "count(*)"), QStringLiteral("0"));

        // the Administrator saved here becomes deletable, but never as the last manager
        bookData->users.locate(QStringLiteral("Repr_Name"), QStringLiteral("Administrator"));
        click("editButton");
        click("saveButton");
        // The refusal has the same text as the first one, so the earlier messages are cleared to
        // make sure a new one was shown.
        Messages::clearShown();
        click("deleteButton");
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("This user cannot be deleted"));
        QCOMPARE(stored("Administrator", "count(*)"), QStringLiteral("1"));
    }

    void aClickOnATitleOrdersTheUsersAndTheLoginList()
    {
        addUser(QStringLiteral("Zed"), QStringLiteral("1"), QStringLiteral("z"));
        addUser(QStringLiteral("Amy"), QStringLiteral("2"), QStringLiteral("a"));
        auto *header = window->findChild<DBGrid *>("usersGrid")->horizontalHeader();
        // Section 1 holds the levels. The order expected, 1, 2, 9, differs from the order of
        // entry, Administrator, Zed, Amy, and from that of the names, so it can only come from
        // this click.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
        MainWindow principal;
        // The dialog is created after the click and lists the users in the order chosen in the
        // window.
        LoginDialog login(principal);
        auto *users = login.findChild<DBLookupComboBox *>("userList");
        QStringList listed;
        for (int i = 0; i < users->count(); ++i)
            listed << users->itemText(i);
        QCOMPARE(listed, (QStringList{"Zed", "Amy", "Administrator"})); // levels 1, 2, 9
    }
};

QTEST_MAIN(TestRepresentantes)
#include "test_users_window.moc"
