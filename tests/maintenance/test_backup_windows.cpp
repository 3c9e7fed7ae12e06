// The backup and restore windows on a real book.
#include "TestBook.h"
#include "core/ExitRule.h"
#include "core/Clock.h"
#include "ui/windows/BackupWindow.h"
#include "core/BookCopy.h"
#include "ui/windows/RestoreWindow.h"
#include "ui/controls/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// Drives the two windows by clicking their real buttons, then checks three things: the messages
// recorded, the files left in the book's folder, and the rows in the book. Each test gets its own
// TestBook, opened under a fixed clock, and reaches it both through SQL on the file and through
// the shared bookData tables. Answers and chosen files are scripted before the click that uses
// them. Messages pile up until clearShown, so a test that reads them by position clears them
// first. Where a restore asks first, position 0 holds the question and position 1 the outcome.
class TestBackupWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

private slots:
    void init()
    {
        // Message boxes and file choices are then taken from scriptAnswers and scriptFile and
        // recorded in shown(), so a click returns without waiting for a person.
        Messages::setScripted(true);
        // Expected dates below, such as 2026-03-20 in Parametros and 09:00:00 in the list of
        // backups, come from this fixed time.
        Clock::setNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        book = std::make_unique<TestBook>();
        // An old backup date and a level of 9 are written before the book is opened, so a test can
        // tell a value that was rewritten from one left alone.
        book->sql({QStringLiteral("UPDATE Parametros SET Par_DataBackup = '2026-01-01', Par_LogLevel = '9'")});
        book->open();
    }
    void cleanup()
    {
        // The book goes first, so whatever its closing does still happens under the fixed clock.
        book.reset();
        Clock::reset();
    }

    // Follows one backup from the click to the stored row: the file appears under its usual name,
    // the status line gives its full path, and the date now held in bookData is recent enough for
    // ExitRule to stay quiet.
    void aBackupToTheBooksFolderThenCloseMarksNoLevel()
    {
        BackupWindow window;
        QCOMPARE(window.places().first(), book->folder()); // the book's own folder first
        QTest::mouseClick(window.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Backup Finished Successfully!"));
        const QString file = book->folder() + QStringLiteral("/tillbook.bkk");
        QCOMPARE(window.findChild<QLabel *>("statusLabel")->text(), QStringLiteral("Backup file saved on ") + file);
        QVERIFY(QFile::exists(file));
        // right after a backup the exit path does not remind of one
        QVERIFY(!ExitRule::remindBackup(bookData->company.backedUpOn->asDateTime(), QStringLiteral("9"), Clock::now()));
        QTest::mouseClick(window.findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        // Read from the file after both clicks. init stored 9 and 2026-01-01, so both columns must
        // have been rewritten by now.
        QCOMPARE(book->value("SELECT Par_LogLevel, Par_DataBackup FROM Parametros"), QStringLiteral("11|2026-03-20"));
    }

    void aFailedBackupSaysSo()
    {
        BackupWindow window;
        auto *places = window.findChild<QComboBox *>("placesList");
        // Only the path behind the first row changes, not its label. The folder is never created,
        // so the write fails even though the window was built with a good place.
        places->setItemData(0, book->folder() + QStringLiteral("/no-such-place")); // a place that is gone
        QTest::mouseClick(window.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
        // what went wrong and where, in the message and in the status line
        const QString said = Messages::shown().value(0).text;
        QVERIFY2(said.startsWith(QLatin1String("Error. Please try again!\n\n")), qPrintable(said));
        QVERIFY2(said.contains(book->folder() + QStringLiteral("/no-such-place/Tillbook cannot be written")), qPrintable(said));
        QVERIFY(window.findChild<QLabel *>("statusLabel")->text().startsWith(QLatin1String("Backup failed: ")));
        // Still the date set by init: a failed backup must not count as one, or the reminder would
        // be put off with nothing saved.
        QCOMPARE(book->value("SELECT Par_DataBackup FROM Parametros"), QStringLiteral("2026-01-01"));
    }

    // Two refusals in one window: first with no file chosen, then with a file that has the right
    // extension and the wrong contents.
    void restoreAsksForAFileAndRefusesAWrongOne()
    {
        RestoreWindow window;
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("Please click Browse button to select a Backup file to be restored.\r"
                                "Backup files must have a .bkk extension."));
        const QString wrong = book->folder() + QStringLiteral("/notes.bkk");
        QFile text(wrong);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The name ends in .bkk, so only a look at the contents can turn this file down.
        text.write("just text");
        // Closing flushes the text to disk before the window reads the file.
        text.close();
        // The message about the Browse button is still recorded; without this, value(0) below
        // would find it again.
        Messages::clearShown();
        Messages::scriptFile(wrong);
        QTest::mouseClick(window.findChild<QPushButton *>("browseButton"), Qt::LeftButton);
        QCOMPARE(window.findChild<QLineEdit *>("backupFile")->text(), wrong);
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        QVERIFY2(Messages::shown().value(0).text.contains(QStringLiteral("is not a Tillbook backup")),
                 qPrintable(Messages::shown().value(0).text));
        // The tables are still open after the refusal, so the user can go on working in the same
        // book.
        QVERIFY(bookData->accounts.isActive());
    }

    // The backup holds entry 1 and the accounts. The book then loses its accounts and gains entry
    // 2, so the question can show 1 entry against 2, and the account count tells which book is in
    // place.
    void aBackupIsRestoredFromTheWindow()
    {
        const auto entry = [](int code, const char *due) {
            return QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (%1, '%2', -1)")
                .arg(code)
                .arg(QLatin1String(due));
        };
        book->sql({entry(1, "2026-02-10")});
        {
            BackupWindow backup;
            QTest::mouseClick(backup.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
        }
        book->sql({QStringLiteral("DELETE FROM Contas"), entry(2, "2026-03-12")});
        // The rows were deleted by SQL behind the table's back; it has to read them again before
        // recordCount can show 0.
        bookData->accounts.refresh();
        RestoreWindow window;
        Messages::clearShown();
        Messages::scriptFile(book->folder() + QStringLiteral("/tillbook.bkk"));
        QTest::mouseClick(window.findChild<QPushButton *>("browseButton"), Qt::LeftButton);
        // asked first, naming what comes in against what goes; No changes nothing
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        // No answer was scripted for this click, and the test counts on that being taken as No.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().value(0).kind, Messages::Shown::Question);
        QVERIFY2(
            Messages::shown().value(0).text.contains(QLatin1String("The backup holds 1 entry, the latest due 02/10/2026.\n"
                                                                   "The book now holds 2 entries, the latest due 03/12/2026.")),
            qPrintable(Messages::shown().value(0).text));
        // Still empty, so the backup's accounts were not brought in.
        QCOMPARE(bookData->accounts.recordCount(), 0);
        Messages::clearShown();
        Messages::scriptAnswers({true});
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().value(1).text, QStringLiteral("Restore Finished Successfully!"));
        // The window is not shown in this test, so isVisible would be false for any child.
        // isVisibleTo asks whether the box would appear with its window, and so finds that it was
        // hidden on purpose.
        QVERIFY(!window.findChild<QLineEdit *>("backupFile")->isVisibleTo(&window));
        QCOMPARE(bookData->accounts.recordCount(), 9);
        // The backup was taken before any restore in this test, so this date has to be written
        // after the backup's contents are in place.
        QCOMPARE(book->value("SELECT Par_DataRestore FROM Parametros"), QStringLiteral("2026-03-20"));
    }

    // A book opened only for reading because it holds a trigger is offered the way back: a sound
    // backup restored over it from the window.
    void aBookHoldingCodeIsRestoredOver()
    {
        {
            // Made before the trigger exists, so the backup carries none.
            BackupWindow backup;
            QTest::mouseClick(backup.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
        }
        // The book is closed while the trigger is added, so that the next opening is what finds it
        // and makes the connection read-only.
        book->close();
        book->sql({QStringLiteral("CREATE TRIGGER forget AFTER INSERT ON Fluxo BEGIN DELETE FROM Fluxo; END")});
        book->open();
        QVERIFY(bookData->connection.isReadOnly());
        RestoreWindow window;
        Messages::clearShown();
        Messages::scriptFile(book->folder() + QStringLiteral("/tillbook.bkk"));
        Messages::scriptAnswers({true});
        QTest::mouseClick(window.findChild<QPushButton *>("browseButton"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().value(0).kind, Messages::Shown::Question);
        QCOMPARE(Messages::shown().value(1).text, QStringLiteral("Restore Finished Successfully!"));
        // The trigger is part of the schema: its absence shows that the whole file was replaced
        // and not just the rows.
        QCOMPARE(book->value("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), QStringLiteral("0"));
    }

    // Two small backups restored one after the other: the 3,000-entry book and the first backup
    // are both kept, and Restore lists them among the backups at once.
    void twoRestoresKeepBothBooks()
    {
        const QString first = book->folder() + QStringLiteral("/first.bkk");
        const QString second = book->folder() + QStringLiteral("/second.bkk");
        // Deleting after each backup lets code 1 be used again, so both files hold exactly one
        // entry and the book ends up empty.
        for (const QString &file : {first, second}) {
            book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (1, '2026-03-01', -1)")});
            BookCopy::backup(*bookData, file);
            book->sql({QStringLiteral("DELETE FROM Fluxo")});
        }
        // The recursion starts at 1 and adds the last row from i = 2999, which gives codes 1 to
        // 3000 in one statement.
        book->sql({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) SELECT i, '2026-02-01', -1 FROM n")});
        RestoreWindow window;
        // The first pass replaces the 3,000-entry book, the second replaces the one-entry book
        // that the first brought in.
        for (const QString &file : {first, second}) {
            Messages::scriptFile(file);
            QTest::mouseClick(window.findChild<QPushButton *>("browseButton"), Qt::LeftButton);
            Messages::clearShown();
            Messages::scriptAnswers({true});
            QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
            QCOMPARE(Messages::shown().value(1).text, QStringLiteral("Restore Finished Successfully!"));
        }
        auto *list = window.findChild<QComboBox *>("backupsList");
        QStringList kept;
        // Row 0 is the prompt. first.bkk and second.bkk lie in the same folder but are not
        // expected here: every other row must be a replaced book.
        for (int i = 1; i < list->count(); ++i) {
            QVERIFY2(list->itemText(i).startsWith(QLatin1String("03/20/2026 09:00:00  the book a restore replaced  (")),
                     qPrintable(list->itemText(i)));
            kept << list->itemData(i).toString();
        }
        QCOMPARE(kept.size(), 2);
        // The clock stands still, so both rows show the same time, yet the one replaced last must
        // still come first.
        QCOMPARE(BookCopy::contentsOf(kept[0]).entries, 1); // the first backup, replaced last
        QCOMPARE(BookCopy::contentsOf(kept[1]).entries, 3000);
        // the one chosen comes back
        list->setCurrentIndex(2);
        Messages::scriptAnswers({true});
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        // Row 2 of the list is kept[1], because the prompt takes row 0.
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("3000"));
    }

    // Lowering the number kept deletes earlier backups at the next Back Up only when the user
    // says so, told how many; No deletes nothing and makes no backup.
    void aLowerNumberKeptAsksFirst()
    {
        const QString latest = book->folder() + QStringLiteral("/tillbook.bkk");
        BackupWindow window;
        auto *kept = window.findChild<QSpinBox *>("keptBox");
        kept->setValue(3);
        for (int day = 1; day <= 4; ++day) { // the fourth turns the earliest out without a question
            QTest::mouseClick(window.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
            QFile made(latest);
            // The file must be open for its time to be set, and write access is asked for because
            // some platforms need it.
            QVERIFY(made.open(QIODevice::ReadWrite));
            // Gives each backup its own day, which the fixed clock cannot do. With 3 kept, the
            // fourth click drops day 1 and leaves days 2, 3 and 4.
            QVERIFY(made.setFileTime(QDateTime(QDate(2026, 3, day), QTime(18, 30)), QFileDevice::FileModificationTime));
        }
        QCOMPARE(Messages::shown().size(), 4);
        QVERIFY(Messages::shown().last().kind != Messages::Shown::Question);
        const QStringList before = QDir(book->folder()).entryList({QStringLiteral("*.bkk")}, QDir::Files, QDir::Name);
        QCOMPARE(before.size(), 3);

        kept->setValue(1);
        Messages::clearShown();
        QTest::mouseClick(window.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().value(0).kind, Messages::Shown::Question);
        // All 3 present count as earlier ones, tillbook.bkk included, since the new backup takes
        // the only place left.
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("Only the new backup is kept at each place: this backup deletes the 3 earliest backups in %1.\n\n"
                                "Back up and delete them?")
                     .arg(book->folder()));
        QCOMPARE(QDir(book->folder()).entryList({QStringLiteral("*.bkk")}, QDir::Files, QDir::Name), before);
        // The time given to the fourth backup is unchanged, so the file was not written over under
        // the same name.
        QCOMPARE(QFileInfo(latest).lastModified(), QDateTime(QDate(2026, 3, 4), QTime(18, 30)));

        Messages::scriptAnswers({true});
        QTest::mouseClick(window.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
        QCOMPARE(QDir(book->folder()).entryList({QStringLiteral("*.bkk")}, QDir::Files), QStringList{"tillbook.bkk"});
    }

    // The number kept is set in the backup window; Restore offers the backups by date, newest
    // first, and puts back the one chosen.
    void anEarlierBackupIsChosenByItsDate()
    {
        const QString latest = book->folder() + QStringLiteral("/tillbook.bkk");
        for (int day = 1; day <= 3; ++day) {
            // arg fills in both places marked %1: on day 2 the entry has code 2 and is due
            // 2026-03-02, so the code tells which backup came back.
            book->sql(
                {QStringLiteral("DELETE FROM Fluxo"),
                 QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (%1, '2026-03-0%1', -1)").arg(day)});
            BackupWindow backup;
            backup.findChild<QSpinBox *>("keptBox")->setValue(2);
            QTest::mouseClick(backup.findChild<QPushButton *>("backUpButton"), Qt::LeftButton);
            QFile made(latest);
            QVERIFY(made.open(QIODevice::ReadWrite));
            QVERIFY(made.setFileTime(QDateTime(QDate(2026, 3, day), QTime(18, 30)), QFileDevice::FileModificationTime));
        }
        // The windows that set the number are gone by now, so it is read from where it was stored
        // for this folder.
        QCOMPARE(BookCopy::keptBackups(book->folder()), 2);
        RestoreWindow window;
        auto *list = window.findChild<QComboBox *>("backupsList");
        QCOMPARE(list->count(), 3); // the prompt, then the two kept
        QVERIFY(list->itemText(1).startsWith(QLatin1String("03/03/2026 18:30")));
        QVERIFY(list->itemText(2).startsWith(QLatin1String("03/02/2026 18:30")));
        // a file browsed for leaves the list: it shows no other
        list->setCurrentIndex(1);
        // An earlier backup carries its file time in its name: 18:30 on day 2 becomes
        // 2026-03-02-183000.
        Messages::scriptFile(book->folder() + QStringLiteral("/tillbook-2026-03-02-183000.bkk"));
        QTest::mouseClick(window.findChild<QPushButton *>("browseButton"), Qt::LeftButton);
        QCOMPARE(list->currentIndex(), 0);
        list->setCurrentIndex(2);
        QCOMPARE(window.findChild<QLineEdit *>("backupFile")->text(),
                 book->folder() + QStringLiteral("/tillbook-2026-03-02-183000.bkk"));
        Messages::clearShown();
        Messages::scriptAnswers({true});
        QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
        QVERIFY2(Messages::shown().value(0).text.contains(QLatin1String("The backup holds 1 entry, the latest due 03/02/2026.")),
                 qPrintable(Messages::shown().value(0).text));
        QCOMPARE(Messages::shown().value(1).text, QStringLiteral("Restore Finished Successfully!"));
        // The book held entry 3 before the restore; code 2 can only come from the backup of day 2.
        QCOMPARE(book->value("SELECT Flx_Codigo FROM Fluxo"), QStringLiteral("2"));
    }
};

// Supplies a main that creates the QApplication the widgets need and runs each test slot between
// init and cleanup. The class is declared in a .cpp file, so its moc output has to be included
// below.
QTEST_MAIN(TestBackupWindows)
#include "test_backup_windows.moc"
