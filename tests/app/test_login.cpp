// The login dialog over the real main window and a real book.
#include "TestBook.h"
#include "WindowShown.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "ui/windows/BackupWindow.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
// What levels 1 and 9 switch on; level 2 gets all but the last ones: what its toolbar lacks
// (Reports, Graph) its menus lack too, and Restore, which replaces the book, needs Backup's level.
// Maintenance holds for every level what was deleted from the ledger.
const QStringList kEveryLevel{"loginButton",
                              "vendorsButton",
                              "cashFlowButton",
                              "exitButton",
                              "profilesMenu",
                              "accountsCommand",
                              "moneyAccountsCommand",
                              "vendorsCommand",
                              "financialMenu",
                              "accountsReportCommand",
                              "cashFlowReportCommand",
                              "monthByMonthReportCommand",
                              "transactionsReportsMenu",
                              "transactionsByAccountCommand",
                              "vendorsReportCommand",
                              "helpMenu",
                              "exitCommand",
                              "maintenanceMenu",
                              "deletedEntriesCommand"};
// Added to the list above for levels 1 and 9, and expected to be off for level 2. A command that
// changes its level has to move between the two lists, or the rows of the level test fail.
const QStringList kNotLevel2{"reportsButton",
                             "graphButton",
                             "reportsMenu",
                             "graphCommand",
                             "companySetupCommand",
                             "usersCommand",
                             "transactionsByVendorCommand",
                             "backupCommand",
                             "restoreCommand"};
// A choice from both lists above, for the cases where no login has switched anything: after a
// wrong password and after a login whose level switches nothing. The login button is not among
// them, as it stays on.
const QStringList kOffAtStart{"vendorsButton", "cashFlowButton", "reportsButton",        "graphButton",
                              "profilesMenu",  "financialMenu",  "reportsMenu",          "graphCommand",
                              "backupCommand", "restoreCommand", "deletedEntriesCommand"};
}

class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    std::unique_ptr<MainWindow> principal;
    // A plain pointer, since several tests delete the dialog and make another on the same main
    // window, as a second login does. It must be either a live dialog or null, because cleanup()
    // deletes it.
    LoginDialog *login = nullptr;

    // A name is looked for among the commands first and then among the toolbar's buttons, so one
    // list can hold both kinds. It has to be one or the other.
    bool enabled(const QString &name)
    {
        if (QAction *a = principal->command(name))
            return a->isEnabled();
        return principal->toolButton(name)->isEnabled();
    }
    // Looked up in the current dialog at each call, so that it still holds after a test has
    // replaced login.
    DBLookupComboBox *users() { return login->findChild<DBLookupComboBox *>("userList"); }
    QLineEdit *password() { return login->findChild<QLineEdit *>("passwordBox"); }
    // Picks a user by name, occurrence counting from 0 among those of the same name. The count
    // goes down only where the name matches: for "Twin" and 1, the item at 6 takes it from 1 to 0
    // and the item at 7 is chosen.
    void choose(const QString &name, int occurrence = 0)
    {
        for (int i = 0; i < users()->count(); ++i) {
            if (users()->itemText(i) == name && occurrence-- == 0) {
                users()->setCurrentIndex(i);
                return;
            }
        }
        // This marks the test as failed but returns from this helper only; the caller goes on to
        // its next line.
        QFAIL(qPrintable("no user " + name));
    }
    // One whole try at logging in with the mouse, from the choice of a user to OK. It returns
    // nothing: the tests read the outcome from the messages, the main window's commands and the
    // level recorded in the book.
    void attempt(const QString &name, const QString &typed, int occurrence = 0)
    {
        choose(name, occurrence);
        // keyClicks() adds to what is in the box, so text left by an earlier try has to go first.
        password()->clear();
        QTest::keyClicks(password(), typed);
        QTest::mouseClick(login->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    }
    // Read through the test's second connection, which sees only what has been committed to the
    // file.
    QString logLevel() { return book->value("SELECT Par_LogLevel FROM Parametros"); }

private slots:
    // Each test starts with a level of '0' on record, a main window with no login and a dialog
    // waiting on screen. Tests that expect nothing to be recorded look for that '0' again.
    void init()
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        auto user = [](const char *name, const char *level, const QString &password) {
            return QStringLiteral("INSERT INTO Representantes (Repr_Name, Repr_nivel, Repr_Password, Repr_Locked) "
                                  "VALUES ('%1', '%2', '%3', 1)")
                .arg(QString::fromUtf8(name), QString::fromUtf8(level), password);
        };
        // Each user stands for one case: Legacy has a password in plain text, Broken a level that
        // is no number, and the two Twins differ in level and password. Administrator is not added
        // here; the fresh book brings that user, with level 9.
        book->sql({QStringLiteral("UPDATE Parametros SET Par_FirstTime = 1, Par_LogLevel = '0'"),
                   user("Boss", "1", Password::hash("boss")), user("Clerk", "2", Password::hash("clerk")),
                   user("Guest", "11", Password::hash("guest")), user("Legacy", "9", "oldpass"),
                   user("Broken", "a", Password::hash("broken")), user("Twin", "1", Password::hash("first")),
                   user("Twin", "2", Password::hash("second"))});
        principal = std::make_unique<MainWindow>();
        book->open();
        // The dialog comes last, when the main window it is given and the open book are both
        // there.
        login = new LoginDialog(*principal);
        login->show();
        QVERIFY(QTest::qWaitForWindowExposed(login));
    }
    void cleanup()
    {
        // The dialog holds on to the main window, so it goes first, and the book goes last. Where
        // a test has left login null, the delete does nothing.
        delete login;
        principal.reset();
        book.reset();
    }

    void theUserListIsTheUsersInTheirOrder()
    {
        QStringList names;
        for (int i = 0; i < users()->count(); ++i)
            names << users()->itemText(i);
        // The order is that in which the users were added, not that of their names: Legacy comes
        // before Broken. Both Twins are listed, though nothing tells them apart.
        QCOMPARE(names, (QStringList{"Administrator", "Boss", "Clerk", "Guest", "Legacy", "Broken", "Twin", "Twin"}));
        // No user is chosen beforehand, so pressing OK at once is a login without a user.
        QCOMPARE(users()->currentText(), QString());
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
    }

    void aRightPasswordSwitchesTheCommandsByLevel_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        QTest::newRow("level 1") << "Boss"
                                 << "boss" << kEveryLevel + kNotLevel2 << QStringList{};
        QTest::newRow("level 2") << "Clerk"
                                 << "clerk" << kEveryLevel << kNotLevel2;
        QTest::newRow("level 9") << "Administrator"
                                 << "admin" << kEveryLevel + kNotLevel2 << QStringList{};
        // The password is right, so the dialog closes and '11' is recorded, yet no command is
        // switched on. A test of the first digit alone would take 11 for level 1.
        QTest::newRow("level 11 switches nothing") << "Guest"
                                                   << "guest" << QStringList{"loginButton", "loginCommand"} << kOffAtStart;
    }
    void aRightPasswordSwitchesTheCommandsByLevel()
    {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        attempt(user, typed);
        QVERIFY(Messages::shown().isEmpty());
        // The dialog was shown and not run with exec(), so its outcome is read from result()
        // afterwards.
        QCOMPARE(login->result(), int(QDialog::Accepted));
        QVERIFY(!login->isVisible());
        for (const QString &name : on)
            QVERIFY2(enabled(name), qPrintable(name));
        for (const QString &name : off)
            QVERIFY2(!enabled(name), qPrintable(name));
        // The level expected is read from the user's own row, so the check holds for every row of
        // the table, 11 included.
        QCOMPARE(logLevel(),
                 book->value(QStringLiteral("SELECT Repr_nivel FROM Representantes WHERE Repr_Name = '%1'").arg(user)));
    }

    // The main window stays the same for both logins. What level 9 switched on must therefore be
    // switched off again by level 2, not just left alone.
    void aLaterLoginReplacesAnEarlierOne()
    {
        attempt("Administrator", "admin");
        QVERIFY(enabled("backupCommand"));
        delete login;
        login = new LoginDialog(*principal);
        attempt("Clerk", "clerk");
        QVERIFY(!enabled("backupCommand"));
        QVERIFY(!enabled("reportsButton"));
        QVERIFY(enabled("accountsCommand"));
        QCOMPARE(logLevel(), QStringLiteral("2"));
    }

    // After the message the dialog is ready for another try: the password box is empty, the focus
    // is back on the user list and the window is still open.
    void aWrongPasswordRecordsAndSwitchesNothing()
    {
        attempt("Administrator", "nope");
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Wrong Password. Please,Try Again!"));
        QCOMPARE(password()->text(), QString());
        QVERIFY(login->isVisible());
        QVERIFY(users()->hasFocus());
        for (const QString &name : kOffAtStart)
            QVERIFY2(!enabled(name), qPrintable(name));
        QCOMPARE(logLevel(), QStringLiteral("0")); // the Administrator's 9 is not recorded
    }

    // The exit reminder's Backup Now is for a user logged in now whose level may back up: not
    // before a login (though an earlier run recorded level 9), nor after a wrong password.
    void theExitReminderOpensBackupOnlyForALoginThatMayBackUp_data()
    {
        QTest::addColumn<QStringList>("logins"); // "user:password", one login dialog each
        QTest::addColumn<bool>("backupOpens");
        QTest::newRow("before any login") << QStringList{} << false;
        QTest::newRow("after a wrong password") << QStringList{"Administrator:nope"} << false;
        // Administrator's level could back up, but the wrong password must not lend it to the
        // session, where Clerk's level 2 still holds.
        QTest::newRow("level 2, then a wrong password") << QStringList{"Clerk:clerk", "Administrator:nope"} << false;
        // The other way round: an earlier failure does not spoil the right login that follows it.
        QTest::newRow("after a level 9 login") << QStringList{"Administrator:nope", "Administrator:admin"} << true;
    }
    void theExitReminderOpensBackupOnlyForALoginThatMayBackUp()
    {
        QFETCH(QStringList, logins);
        QFETCH(bool, backupOpens);
        // This leaves a 9 on record in the book. If the reminder went by that record and not by
        // the login of this run, the first three rows would open the backup window.
        attempt("Administrator", "admin"); // an earlier run, never backed up
        QCOMPARE(logLevel(), QStringLiteral("9"));
        // The dialog refers to the main window about to be replaced, so it goes first. Null lets
        // the loop below delete it again on its first pass, and cleanup() when there are no logins
        // at all.
        delete login;
        login = nullptr;
        principal = std::make_unique<MainWindow>(); // the next run
        principal->show();
        for (const QString &each : logins) {
            delete login;
            login = new LoginDialog(*principal);
            // "Clerk:clerk" is split at the colon into the user and what is typed.
            attempt(each.section(QLatin1Char(':'), 0, 0), each.section(QLatin1Char(':'), 1));
        }
        // Wrong passwords have left messages of their own; without this the first message read
        // below could be one of those.
        Messages::clearShown();
        Messages::scriptAnswers({true}); // Yes, at the reminder as at the exit question
        bool backupShown = false;
        // Set before close(), because close() does not return while the backup window is open. The
        // timer fires in that window's event loop, notes that it was there and rejects it so that
        // closing can go on. With the main window as its context, the timer is dropped if that
        // window is destroyed first.
        QTimer::singleShot(0, principal.get(), [&backupShown] {
            if (auto *backup = windowShown<BackupWindow>()) {
                backupShown = true;
                backup->reject();
            }
        });
        QVERIFY(principal->close());
        QCOMPARE(backupShown, backupOpens);
        // The reminder has to be the first message when backup opens. With no message at all,
        // value(0) gives an empty one, whose text does not match.
        QCOMPARE(Messages::shown().value(0).text.startsWith(QLatin1String("Your last Database Backup")), backupOpens);
    }

    // The box itself turns the letters to lower case as they are typed, before anything is
    // compared, so "BoSS" already reads "boss" ahead of OK. The steps of attempt() are written out
    // here to look at the box in between.
    void capitalsTypedMatchALowerCasePassword()
    {
        choose("Boss");
        QTest::keyClicks(password(), "BoSS");
        QCOMPARE(password()->text(), QStringLiteral("boss"));
        QTest::mouseClick(login->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(enabled("profilesMenu"));
    }

    void aPlainTextPasswordLogsInOnceAndIsHashed()
    {
        attempt("Legacy", "oldpass");
        QVERIFY(Messages::shown().isEmpty());
        // The first login has replaced the plain text in the file with a hash of the same
        // password, which the two checks below confirm.
        const QString stored = book->value("SELECT Repr_Password FROM Representantes WHERE Repr_Name = 'Legacy'");
        QVERIFY(Password::isHash(stored));
        QVERIFY(Password::verify(stored, QStringLiteral("oldpass")));
        QCOMPARE(logLevel(), QStringLiteral("9"));
        // Storing the hash must not leave a transaction open on the program's connection.
        QVERIFY(!bookData->connection.inTransaction());

        delete login;
        login = new LoginDialog(*principal);
        attempt("Legacy", "oldpass"); // the hash is what counts now
        QVERIFY(Messages::shown().isEmpty());
    }

    // A failed try must not write to the user's row: neither the stored text nor the guess is
    // hashed.
    void aWrongPlainTextPasswordStaysAsItWas()
    {
        attempt("Legacy", "guess");
        QCOMPARE(book->value("SELECT Repr_Password FROM Representantes WHERE Repr_Name = 'Legacy'"), QStringLiteral("oldpass"));
    }

    void userAndPasswordAreBothNeeded_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::newRow("no user") << ""
                                 << "admin";
        QTest::newRow("no password") << "Administrator"
                                     << "";
    }
    void userAndPasswordAreBothNeeded()
    {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        // With an empty name the list is left as it opens, with nothing chosen; choose() would
        // fail, since no item has that text.
        if (!user.isEmpty())
            choose(user);
        QTest::keyClicks(password(), typed);
        QTest::mouseClick(login->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Please inform Username and Password"));
        // The focus goes to the user list in both rows, even when only the password is missing.
        QVERIFY(users()->hasFocus());
        QVERIFY(login->isVisible());
        QCOMPARE(logLevel(), QStringLiteral("0"));
    }

    void aLevelThatIsNotAWholeNumberChangesNothing()
    {
        // The password is right, so the login gets as far as the level, and 'a' cannot be read as
        // a number. Unlike after a wrong password, the message is an error and the typed text is
        // kept.
        attempt("Broken", "broken");
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("'a' is not a valid integer value"));
        QVERIFY(login->isVisible());
        QCOMPARE(password()->text(), QStringLiteral("broken")); // the dialog stays as it was
        QVERIFY(!enabled("profilesMenu"));
        QCOMPARE(logLevel(), QStringLiteral("0"));
    }

    void twoUsersWithOneNameUseTheFirst()
    {
        // The second Twin is picked and that user's own password typed, yet it is refused: the
        // login goes by the name, and the first user of that name is the one checked.
        attempt("Twin", "second", 1);
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Wrong Password. Please,Try Again!"));
        Messages::clearShown();
        // With the second Twin still picked, the first one's password is accepted. Backup, which
        // level 2 lacks, shows whose level was used.
        attempt("Twin", "first", 1);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(enabled("backupCommand")); // level 1, the first Twin's
        QCOMPARE(logLevel(), QStringLiteral("1"));
    }

    void enterMovesFromTheListToThePasswordToOk()
    {
        choose("Boss");
        // The focus is put on the list so that each Enter starts from a known control; the checks
        // then follow it from one to the next.
        users()->setFocus();
        QTest::keyClick(users(), Qt::Key_Return);
        QVERIFY(password()->hasFocus());
        QTest::keyClicks(password(), "boss");
        QTest::keyClick(password(), Qt::Key_Return);
        QVERIFY(login->findChild<QPushButton *>("okButton")->hasFocus());
        QVERIFY(login->isVisible());                                                  // Enter in the password box only moved on
        QTest::keyClick(login->findChild<QPushButton *>("okButton"), Qt::Key_Return); // Enter on OK presses it
        QVERIFY(!login->isVisible());
        QVERIFY(enabled("profilesMenu"));
    }

    void cancelEndsTheProgramWithoutAQuestion()
    {
        // The main window is shown first; otherwise finding it not visible after Cancel would
        // prove nothing.
        principal->show();
        QTest::mouseClick(login->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QVERIFY(!principal->isVisible());
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(logLevel(), QStringLiteral("0"));
    }

    // Opened again to switch users, Login's Cancel goes back to the program as it was.
    void cancelWhenSwitchingUsersKeepsTheProgram()
    {
        principal->show();
        // With a login already made on this main window, the Cancel of a second dialog means
        // something else than in the test above: only the dialog closes.
        attempt(QStringLiteral("Clerk"), QStringLiteral("clerk"));
        delete login;
        login = new LoginDialog(*principal);
        login->show();
        QTest::mouseClick(login->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QVERIFY(!login->isVisible());
        QVERIFY(principal->isVisible());
        // Clerk's level 2 is still in force, with the profiles on and Restore off.
        QVERIFY(enabled("profilesMenu"));
        QVERIFY(!enabled("restoreCommand"));
        QCOMPARE(logLevel(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
