// The book file: a fresh one, one with a table or column missing, and files that cannot be used.
#include "WindowShown.h"
#include "BookFile.h"
#include "TestBook.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "ui/windows/AccountsWindow.h"
#include "ui/windows/VendorsWindow.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "app/Startup.h"
#include "ui/controls/Messages.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <sys/wait.h>

// Opens real book files in differing conditions (read-only, locked, absent, short of a table or
// column, unusable) and checks what start-up says and what it leaves on disk. A test builds a
// TestBook, prepares the file with SQL or by writing it directly, opens it, and then reads the
// recorded Messages, the state of the datasets and the file itself. Where the global bookData is
// pointed at a local BookData, it is set back to null before that object is destroyed. Two tests
// compare a digest of the file taken before opening with one taken at the end, to show that no
// byte changed.
class TestBookFile : public QObject {
    Q_OBJECT
private slots:
    // In scripted mode messages are recorded in Messages::shown() and questions take their answers
    // from scriptAnswers(). Tests that count messages without clearing them first rely on starting
    // from an empty list here.
    void init() { Messages::setScripted(true); }
    // The variable belongs to the whole process, so a value set by one test would otherwise still
    // be there for the next.
    void cleanup() { qunsetenv("TILLBOOK_INITIAL_PASSWORD"); }

    // A book that may not be written: it is read and shown, the login records nothing, and every
    // change says that the book is read-only.
    void aReadOnlyBookIsShownButNotChanged()
    {
        TestBook book;
        // The accounts of a fresh book pair D with P and C with R, so C with P is the mismatch
        // wanted here. The name starts with Aaa so that it comes first in name order, where
        // first() lands below.
        book.sql(
            {QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme')"),
             QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES (99, 'Aaa mispaired', 'C', 'P')")});
        // Taken after the setup SQL, so that a difference at the end can only come from what the
        // program did with the book.
        const QByteArray before = digest(book.path());
        ReadOnlyFile readOnly(book.path());
        // Some users, root among them, can write a file whatever its permission bits say, and then
        // there is no refusal to test.
        if (!readOnly.works())
            QSKIP("this machine lets the test write a read-only file");
        MainWindow principal;
        BookData data(book.path());
        // The vendors and accounts windows below are built without being handed a book, so the
        // global has to point at this one before they exist.
        bookData = &data;
        openBook(data);
        // One message of the kind Information, not Error: a read-only book still counts as opened.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Information);
        QVERIFY(Messages::shown().first().text.contains(QStringLiteral("cannot be saved")));
        QVERIFY(data.connection.isReadOnly());
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        // Cleared so that the login can be checked for complete silence: a failed attempt to
        // record it would show up as a message.
        Messages::clearShown();

        {
            LoginDialog login(principal);
            login.show();
            auto *users = login.findChild<DBLookupComboBox *>("userList");
            users->setCurrentIndex(users->findText(QStringLiteral("Administrator")));
            QTest::keyClicks(login.findChild<QLineEdit *>("passwordBox"), "admin");
            QTest::mouseClick(login.findChild<QPushButton *>("okButton"), Qt::LeftButton);
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
            // The login is judged by its effect: a command of the main window has become
            // available, although nothing could be written about it.
            QVERIFY(principal.command(QStringLiteral("vendorsCommand"))->isEnabled());
        }

        const QString refused = QStringLiteral("The book %1 is read-only: changes cannot be saved.").arg(book.path());
        {
            VendorsWindow vendors;
            vendors.show();
            QCOMPARE(vendors.findChild<DBGrid *>("vendorsGrid")
                         ->model()
                         ->data(vendors.findChild<DBGrid *>("vendorsGrid")->model()->index(0, 0))
                         .toString(),
                     QStringLiteral("Acme"));
            // A Yes stands ready, so that a delete question asked before the refusal would be
            // answered and then caught by the count of messages below.
            Messages::scriptAnswers({true});
            for (const char *button : {"addButton", "editButton", "deleteButton"}) {
                Messages::clearShown();
                QTest::mouseClick(vendors.findChild<QPushButton *>(button), Qt::LeftButton);
                QCOMPARE(Messages::shown().size(), 1); // no question whose Yes would be refused
                QCOMPARE(Messages::shown().last().text, refused);
                // The refusal comes before any state is changed: no edit is begun and no
                // transaction is left open, which would hold up the next button.
                QVERIFY(!vendors.isEditing());
                QVERIFY(!data.connection.inTransaction());
            }
        }
        {
            Messages::clearShown();
            AccountsWindow accounts; // its first account is paired wrongly: browsing it writes nothing
            accounts.show();
            // Moving off a row posts an edit in progress. If showing the mispaired account had
            // begun an edit to correct it, next() would try to write it and the refusal would
            // appear as a message.
            data.accounts.first();
            data.accounts.next();
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
            QCOMPARE(data.accounts.state(), Dataset::Browsing);
        }
        Messages::clearShown();
        Messages::scriptAnswers({true});
        principal.close();
        QCOMPARE(Messages::shown().size(), 1); // the Exit question, nothing more
        // Cleared while data still exists, since the global would otherwise point at a destroyed
        // object once the test returns.
        bookData = nullptr;
        QCOMPARE(digest(book.path()), before);
    }

    // Also while the ended program is not yet reaped (a zombie, as a number taken over by an
    // ended process that nobody reaps would be): it holds nothing. Nor when a program was killed
    // while it cleared such a lock, leaving the removal's own lock behind before it wrote in it,
    // also when that program was killed only a moment ago.
    void aLockLeftByAnEndedProgramDoesNotBlock_data()
    {
        QTest::addColumn<bool>("reaped");
        QTest::addColumn<QByteArray>("removal"); // the .rmlock left behind; none when empty
        QTest::addColumn<int>("removalAge");     // seconds
        QTest::newRow("reaped") << true << QByteArray() << 0;
        QTest::newRow("not yet reaped") << false << QByteArray() << 0;
        // The newline only marks that a file is to be made, because an empty value means no file.
        // It is trimmed off before writing, so the file left behind has zero bytes.
        QTest::newRow("a removal left empty") << true << QByteArray("\n") << 5;
        QTest::newRow("a removal left empty just now") << true << QByteArray("\n") << 0;
    }
    // A forked child takes the lock and ends without releasing it; the parent then opens the same
    // book and must get it without a message.
    void aLockLeftByAnEndedProgramDoesNotBlock()
    {
        QFETCH(bool, reaped);
        QFETCH(QByteArray, removal);
        QFETCH(int, removalAge);
        TestBook book;
        const pid_t child = fork();
        if (child == 0) {
            BookData crashed(book.path());
            // _exit runs no destructors, so the lock file stays on disk as after a crash. The exit
            // code carries the child's result to the parent: 0 when lockBook() returned no
            // objection, 1 otherwise.
            _exit(crashed.lockBook().isEmpty() ? 0 : 1); // ends without letting go of its lock
        }
        int status = -1;
        if (reaped) {
            // Waiting here both reaps the child and makes sure that it had finished taking the
            // lock before the parent looks for the file.
            QCOMPARE(waitpid(child, &status, 0), child);
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            // Without waitpid the child stays a zombie: its /proc entry still exists, but its exe
            // link no longer leads to a program. Both conditions together tell an ended child from
            // one still running or already reaped.
            QTRY_VERIFY(QFile::exists(QStringLiteral("/proc/%1/stat").arg(child))
                        && QFile(QStringLiteral("/proc/%1/exe").arg(child)).symLinkTarget().isEmpty()); // ended
        }
        QVERIFY(QFile::exists(book.path() + QStringLiteral(".lock")));
        if (!removal.isEmpty()) {
            QFile left(book.path() + QStringLiteral(".lock.rmlock"));
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write(removal.trimmed());
            // The file time is set back by the age in the data row, so a removal five seconds old
            // is tested without waiting five seconds.
            QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-removalAge), QFileDevice::FileModificationTime));
        }
        BookData data(book.path());
        openBook(data);
        // Reaped only now, so that the child was a zombie during the whole opening. Its exit code
        // still has to confirm that it had held the lock.
        if (!reaped) {
            QCOMPARE(waitpid(child, &status, 0), child);
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QVERIFY(data.accounts.isActive());
        // Getting past the old lock is not enough: the book must now be held by data, so a second
        // BookData on the same file is turned away.
        BookData second(book.path());
        QVERIFY(second.lockBook().contains(QStringLiteral("already open in another Tillbook window")));
    }

    // A lock file that names no program is taken over; one of another computer is named.
    void lockFilesThatNameNoRunningProgramHere_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says"); // empty: the book opens
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("garbage") << QByteArray("not a lock\n") << QString();
        // The host is on the third line of the lock file, and it is this name that the message has
        // to repeat.
        QTest::newRow("another computer") << QByteArray("4242\ntillbook\nfar-away-host\n")
                                          << QStringLiteral("open in Tillbook on the computer far-away-host");
    }
    void lockFilesThatNameNoRunningProgramHere()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        TestBook book;
        // The lock file is written by hand before any BookData touches the book, so lockBook()
        // meets it as something already there.
        QFile lock(book.path() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        BookData data(book.path());
        const QString held = data.lockBook();
        // An empty says expects no objection at all. It needs its own branch because every string
        // contains the empty string, so contains() alone would accept any refusal.
        QVERIFY2(says.isEmpty() ? held.isEmpty() : held.contains(says), qPrintable(held));
    }

    void aMissingBookIsMadeFresh()
    {
        TestBook book(TestBook::NoFile);
        // Mixed case on purpose: the checks below show that the password is kept in lower case.
        qputenv("TILLBOOK_INITIAL_PASSWORD", "Secret9");
        // The path comes from Book::path() and not from the test book, so the next line also shows
        // that the program's own choice of path leads into the test folder.
        BookData data(Book::path());
        QCOMPARE(data.connection.path(), book.path());
        openBook(data);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QVERIFY(QFile::exists(book.path()));
        QVERIFY(data.savings.isActive());

        for (const TableDef &t : Schema::tables())
            QCOMPARE(book.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t.name)).size(), t.fields.size());
        QCOMPARE(book.rows("SELECT Par_FirstTime FROM Parametros"), QStringList{"0"});
        QCOMPARE(book.value("SELECT count(*) FROM Informativo"), QStringLiteral("1"));
        QCOMPARE(book.value("SELECT Repr_Name, Repr_nivel, Repr_Locked FROM Representantes"),
                 QStringLiteral("Administrator|9|0"));
        const QString stored = book.value("SELECT Repr_Password FROM Representantes");
        // What is stored must be a hash; the checks after it go through verify() because the text
        // itself cannot be compared with the password.
        QVERIFY(Password::isHash(stored));
        QVERIFY(Password::verify(stored, QStringLiteral("secret9"))); // lowered, as the login box types it
        QVERIFY(!Password::verify(stored, QStringLiteral("Secret9")));

        const QStringList accounts = book.rows("SELECT Acc_Name, Acc_DC, Acc_PR FROM Contas");
        QVERIFY(accounts.contains("Mortgage|D|P"));
        QVERIFY(accounts.contains("Grocery|D|P"));
        QVERIFY(accounts.contains("Salary|C|R"));
        // SQLite gives a comparison as 1 or 0, so "1" means that the counter equals the highest
        // account code in the new book.
        QCOMPARE(book.value("SELECT Inf_Contas = max(Acc_Codigo) FROM Informativo, Contas"), QStringLiteral("1"));
        // count(DISTINCT) leaves nulls out while count(*) includes them, so this fails for a
        // repeated code and also for an account without one.
        QCOMPARE(book.value("SELECT count(DISTINCT Acc_Codigo) = count(*) FROM Contas"), QStringLiteral("1"));
    }

    void aMissingTableOrColumnStopsTheOpening_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column"); // empty: the whole table is missing
        QTest::addColumn<QString>("message");
        // How many datasets, taken in opening order, are open when the opening stops. Vendors come
        // third, so a fault there leaves 2; the ledger is sixth and leaves 5; savings are last and
        // leave 6.
        QTest::addColumn<int>("opened");
        QTest::newRow("vendors without notes") << "Fornecedores"
                                               << "For_Memo"
                                               << "The table Fornecedores of the book %1 has no column For_Memo." << 2;
        QTest::newRow("ledger without month") << "Fluxo"
                                              << "Flx_Mes"
                                              << "The table Fluxo of the book %1 has no column Flx_Mes." << 5;
        QTest::newRow("no savings table") << "Savings"
                                          << ""
                                          << "The book %1 has no table Savings." << 6;
    }
    void aMissingTableOrColumnStopsTheOpening()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        QFETCH(int, opened);
        TestBook book;
        if (column.isEmpty())
            book.sql({QStringLiteral("DROP TABLE %1").arg(table)});
        else // the program's own indexes over the column go with it
            book.sql({QStringLiteral("DROP INDEX tillbook_covering_Fluxo"), QStringLiteral("DROP INDEX tillbook_unpaid_Fluxo"),
                      QStringLiteral("DROP INDEX tillbook_unpaid_order_Fluxo"),
                      QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column)});
        const QByteArray before = digest(book.path());

        BookData &data = book.open();
        QCOMPARE(book.openError(), message.arg(book.path()));
        // This list has to follow the order in which the book opens its datasets, because the loop
        // compares positions with opened. With opened at 2, accounts and users must be active and
        // the other five closed.
        const QList<Dataset *> order{&data.accounts, &data.users,  &data.vendors, &data.counters,
                                     &data.company,  &data.ledger, &data.savings};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order[i]->isActive(), i < opened);

        // the login needs only the users and the settings: with them open it works
        {
            MainWindow principal;
            bool loginShown = false;
            // The dialog holds up runCommand() until it is closed, so the check is queued
            // beforehand and runs from the dialog's own event loop, where it also rejects it. If
            // no dialog comes up, loginShown stays false.
            QTimer::singleShot(0, &principal, [&] {
                loginShown = windowShown<LoginDialog>() != nullptr;
                if (windowShown<LoginDialog>())
                    windowShown<LoginDialog>()->reject();
            });
            principal.runCommand(QStringLiteral("loginCommand"));
            // The users are second in the order and the settings fifth, so at least 5 open
            // datasets are needed. With 2 open the users are there but the settings are not, and
            // one message takes the place of the dialog.
            QCOMPARE(loginShown, opened >= 5);
            QCOMPARE(Messages::shown().size(), opened >= 5 ? 0 : 1);
        }
        // Closed first, so that the digest covers the file as the program finally leaves it.
        book.close();
        QCOMPARE(digest(book.path()), before); // nothing in the file was changed
    }

    void aBookWithExtraColumnsOpens()
    {
        TestBook book;
        book.sql({QStringLiteral("ALTER TABLE Contas ADD COLUMN Acc_Extra TEXT")});
        book.open();
        QCOMPARE(book.openError(), QString());
        // The nine accounts a TestBook starts with are all read; the unknown column neither stops
        // the opening nor loses rows.
        QCOMPARE(bookData->accounts.recordCount(), 9);
    }

    // Whatever is wrong with the book, start-up says so, naming the book, and the main window opens.
    void unusableBooksAreReportedAndStartGoesOn_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("says");
        QTest::newRow("folder cannot be created") << "folder"
                                                  << "cannot be created";
        QTest::newRow("not an SQLite database") << "garbage"
                                                << "is not a Tillbook book";
        QTest::newRow("locked by another program") << "locked"
                                                   << "in use by another program";
        QTest::newRow("open in another Tillbook") << "held"
                                                  << "already open in another Tillbook window";
        QTest::newRow("relative TILLBOOK_HOME") << "relative"
                                                << "must be an absolute path";
        QTest::newRow("unexpanded ~ in TILLBOOK_HOME") << "tilde"
                                                       << "must be an absolute path";
    }
    // Each problem is set up first, then one common block opens the book, checks the single error,
    // tries the login and exits. Anything that holds the book is declared outside the branches, so
    // that it lasts through that block.
    void unusableBooksAreReportedAndStartGoesOn()
    {
        QFETCH(QString, problem);
        QFETCH(QString, says);
        TestBook book;
        QString path = book.path();
        QSqlDatabase other;
        QString named = path; // what the message names
        std::unique_ptr<BookData> holder;
        const QString startFolder = QDir::currentPath();
        if (problem == "relative" || problem == "tilde") {
            // The working folder becomes the test folder, so that a relative path wrongly followed
            // would create its folder there, where the checks below look for it.
            QDir::setCurrent(book.folder());
            qputenv("TILLBOOK_HOME", problem == "relative" ? "books" : "~/books");
            path = Book::path();
            // For these two the message has to quote the setting as it was given, since there is
            // no usable path to name.
            named = qEnvironmentVariable("TILLBOOK_HOME");
        } else if (problem == "held") {
            holder = std::make_unique<BookData>(path);
            QVERIFY(holder->lockBook().isEmpty());
        } else if (problem == "folder") {
            path = named = book.path() + QStringLiteral("/inside/tillbook.db"); // a file stands where the folder must be
        } else if (problem == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        } else {
            other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            // A second connection plays the other program. Its exclusive transaction stays open
            // until the connection is closed at the end of the test.
            QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        {
            MainWindow principal;
            BookData data(path);
            bookData = &data;
            QCOMPARE(openBook(data), problem != "held"); // the start ends only for a book held elsewhere
            principal.show();
            QVERIFY(QTest::qWaitForWindowExposed(&principal));
            QCOMPARE(Messages::shown().size(), 1);
            const QString text = Messages::shown().first().text;
            QVERIFY2(text.contains(named) && text.contains(says), qPrintable(text));
            QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
            QCOMPARE(Messages::shown().first().title, QStringLiteral("Tillbook "));
            QVERIFY(!data.accounts.isActive());
            QVERIFY(!QFile::exists(book.folder() + QStringLiteral("/books")));
            // Only a shell expands the tilde. Taken as a plain path, it would make a folder
            // literally named ~.
            QVERIFY(!QFile::exists(book.folder() + QStringLiteral("/~")));

            // said once: the login says why nobody can log in, and Exit does not say it again
            Messages::clearShown();
            principal.runCommand(QStringLiteral("loginCommand"));
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::shown().first().text.startsWith(QStringLiteral("Nobody can log in")),
                     qPrintable(Messages::shown().first().text));
            Messages::clearShown();
            Messages::scriptAnswers({true});
            principal.close();
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown().first().kind, Messages::Shown::Question);
            bookData = nullptr;
        }
        // The working folder is shared by the whole process, so it is put back for the tests that
        // follow.
        QDir::setCurrent(startFolder);
        if (other.isValid()) {
            other.close();
            // Qt wants no handle to a connection left when it is removed, so the handle is
            // replaced by an empty one before removeDatabase().
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        }
    }
};

// The tests show widgets, so they need the full application object that this macro creates.
QTEST_MAIN(TestBookFile)
#include "test_book.moc"
