// Backups and restores of a real book.
#include "TestBook.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/BookCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {
// A file that cannot be opened gives an empty array instead of a failure, so two equal digests
// show equal bytes when the file was readable both times. Reading does not change the file, so
// taking a digest before and after a step measures that step alone.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The vendor's name a copy of the book holds.
QString vendorIn(const QString &file)
{
    TestBook copy(TestBook::NoFile);
    QFile::copy(file, copy.path());
    return copy.value("SELECT For_Razao FROM Fornecedores");
}

// The file's modes, as chmod writes them.
int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}
}

class TestBookCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    // This spells out by hand the path expected when the book is backed up into its own folder.
    // The first test checks that backupFileOf gives the same path, and later tests build on that.
    QString backup() const { return book->folder() + QStringLiteral("/tillbook.bkk"); }

private slots:
    // The rows go in before the book is opened, so the datasets see them from the start. The
    // backup date begins at 2026-01-01 and the clock stands at 2026-03-01: the first date still in
    // the book means no backup was recorded, the second that one was.
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        book = std::make_unique<TestBook>();
        book->sql({QStringLiteral("UPDATE Parametros SET Par_DataBackup = '2026-01-01'"),
                   QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Kept')")});
        book->open();
    }
    // Qt Test calls this after each test function and each data row, failed ones too, so a clock
    // moved by one test does not reach the next. The book goes while the set time still holds.
    void cleanup()
    {
        book.reset();
        Clock::reset();
    }

    void aBackupComesBackWhole()
    {
        const QString target = BookCopy::backupFileOf(book->folder(), book->folder());
        QCOMPARE(target, backup()); // the book's own folder: beside the book
        BookCopy::backup(*bookData, target);
        QCOMPARE(book->value("SELECT Par_DataBackup FROM Parametros"), QStringLiteral("2026-03-01"));

        // later work, then the restore brings back what the backup held
        book->sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (2, 'Later')")});
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        BookCopy::restore(*bookData, target);
        QCOMPARE(book->rows("SELECT For_Razao FROM Fornecedores"), QStringList{"Kept"});
        // the latest backup stays the book's, not the one the restored file remembers (2026-01-01)
        QCOMPARE(book->value("SELECT Par_DataBackup, Par_DataRestore FROM Parametros"), QStringLiteral("2026-03-01|2026-03-09"));
        QVERIFY(bookData->vendors.isActive() && bookData->savings.isActive());
        QCOMPARE(bookData->vendors.recordCount(), 1);
        // the book as it was before the restore is kept, whole, under the time of the restore
        TestBook kept(TestBook::NoFile);
        QVERIFY(QFile::copy(book->folder() + QStringLiteral("/tillbook-before-restore-2026-03-09-090000.db"), kept.path()));
        QCOMPARE(kept.rows("SELECT For_Razao FROM Fornecedores ORDER BY For_Codigo"), (QStringList{"Kept", "Later"}));
        QVERIFY(!QFile::exists(book->path() + QStringLiteral(".restoring")));
    }

    // A folder's name is never read as SQLite's options, whether a copy is written or read there.
    void aBackupInAFolderNamedLikeOptions()
    {
        // In an SQLite URI a question mark starts the options, a hash sign ends the path and %41
        // stands for the letter A. Left unescaped, this name would be cut to "odd" and the rest
        // taken as a request for read-only access.
        const QString folder = book->folder() + QStringLiteral("/odd?mode=ro#1 %41");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/tillbook.bkk");
        BookCopy::backup(*bookData, target);
        book->sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (2, 'Later')")});
        BookCopy::restore(*bookData, target);
        QCOMPARE(book->rows("SELECT For_Razao FROM Fornecedores"), QStringList{"Kept"});
    }

    void aFailedBackupLeavesTheOldOne_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("a folder that is not there") << "missing";
    }
    void aFailedBackupLeavesTheOldOne()
    {
        QFETCH(QString, place);
        // The place is a folder below the book's that was not created, so the target's parent is
        // absent as well. Working out the path must not create anything; the check after the
        // failed backup confirms it.
        const QString target = BookCopy::backupFileOf(book->folder() + "/" + place, book->folder());
        try {
            BookCopy::backup(*bookData, target);
            QFAIL("a backup to a place that is not there was said to be made");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("cannot be written")), qPrintable(e.message()));
        }
        QVERIFY(!QDir(book->folder()).exists(place)); // an unmounted drive's folder is not made
        // The date from init is still there, so a backup that failed is not recorded as the latest
        // one.
        QCOMPARE(book->value("SELECT Par_DataBackup FROM Parametros"), QStringLiteral("2026-01-01"));

        // an earlier backup in a place that then fails mid-way is kept whole
        BookCopy::backup(*bookData, backup());
        const QByteArray before = digest(backup());
        // Without write permission on the folder no file can be created, renamed or removed in it,
        // though the old backup itself stays readable. The execute bit is kept because paths
        // inside the folder cannot be reached without it.
        QFile::setPermissions(book->folder(), QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(book->folder()).isWritable()) { // root writes anyway
            QFile::setPermissions(book->folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(DataError, BookCopy::backup(*bookData, backup()));
        // Write permission is given back here and on the early return above, so that files in the
        // folder can be removed again afterwards.
        QFile::setPermissions(book->folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(digest(backup()), before);
    }

    // A drive's first backup makes its Tillbook folder.
    void aFirstBackupOnADriveMakesItsFolder()
    {
        // The drive's own folder exists here and just Tillbook is lacking, which a backup may
        // create. In the test above the place itself was absent, and there the backup had to fail
        // and create nothing.
        QVERIFY(QDir(book->folder()).mkpath(QStringLiteral("drive")));
        const QString target = BookCopy::backupFileOf(book->folder() + QStringLiteral("/drive"), book->folder());
        BookCopy::backup(*bookData, target);
        QVERIFY(QFile::exists(book->folder() + QStringLiteral("/drive/Tillbook/tillbook.bkk")));
    }

    // Eleven backups, a day apart, keep ten: the latest as tillbook.bkk and nine under the time
    // each was made; the earliest goes. Each holds what the book held then.
    void backupsKeepTheirHistory()
    {
        QVERIFY(QDir(book->folder()).mkpath(QStringLiteral("drive")));
        const QString drive = book->folder() + QStringLiteral("/drive");
        const QString target = BookCopy::backupFileOf(drive, book->folder());
        // The seconds are not zero so that they show in the history names: 9:00:07 becomes 090007.
        const QDateTime first(QDate(2026, 3, 1), QTime(9, 0, 7));
        // Every round stores its own text, backs up, and then dates the new file. The clock stays
        // at 1 March throughout, so the differing names in the history come from the files'
        // modification times: the backup of day 2 finds tillbook.bkk dated 2 March and keeps it as
        // tillbook-2026-03-02-090007.bkk.
        for (int day = 0; day < 11; ++day) {
            book->sql({QStringLiteral("UPDATE Fornecedores SET For_Razao = 'Day %1'").arg(day)});
            BookCopy::backup(*bookData, target, {}, 10);
            QFile made(target); // as made on that day
            // ReadWrite does not truncate, so the backup's content stays while the open file's
            // time is set.
            QVERIFY(made.open(QIODevice::ReadWrite));
            QVERIFY(made.setFileTime(first.addDays(day), QFileDevice::FileModificationTime));
        }
        // By name, a hyphen sorts before a dot, so the dated files come first, oldest to newest,
        // and tillbook.bkk last. Index 8 is the ninth dated file, from day 9, which is 10 March;
        // day 10 is in tillbook.bkk.
        const QStringList kept = QDir(drive + QStringLiteral("/Tillbook")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 10);
        QCOMPARE(kept.first(), QStringLiteral("tillbook-2026-03-02-090007.bkk")); // day 1; day 0 went
        QCOMPARE(kept[8], QStringLiteral("tillbook-2026-03-10-090007.bkk"));
        QCOMPARE(kept.last(), QStringLiteral("tillbook.bkk"));

        // Two places are searched and the book's own folder holds no backup, so the ten found are
        // those of the drive. They come newest first, the reverse of the dated names above.
        const QList<BookCopy::Backup> found = BookCopy::backupsAt({book->folder(), drive}, book->folder());
        QCOMPARE(found.size(), 10);
        QCOMPARE(found.first().file, target);
        QCOMPARE(found.first().made, first.addDays(10));
        QCOMPARE(found.last().made, first.addDays(1));
        for (int i = 0; i < found.size(); ++i) {
            TestBook copy(TestBook::NoFile);
            QVERIFY(QFile::copy(found[i].file, copy.path()));
            // Position and day add up to 10: found[0] holds "Day 10" and found[9] holds "Day 1".
            // This proves that renaming a file into the history kept its content.
            QCOMPARE(copy.value("SELECT For_Razao FROM Fornecedores"), QStringLiteral("Day %1").arg(10 - i));
        }

        // one kept: no history
        BookCopy::backup(*bookData, target, {}, 1);
        QCOMPARE(QDir(drive + QStringLiteral("/Tillbook")).entryList(QDir::Files), QStringList{"tillbook.bkk"});
    }

    // Restores one after another, in one second: each keeps the book it replaced, listed newest
    // first beside the backups with the one an earlier version kept, and the ten latest are kept.
    void everyReplacedBookIsKept()
    {
        const QString keptOnce = book->folder() + QStringLiteral("/tillbook.before-restore.db");
        QVERIFY(QFile::copy(book->path(), keptOnce)); // made now, after the test's clock
        const QString first = book->folder() + QStringLiteral("/first.bkk");
        const QString second = book->folder() + QStringLiteral("/second.bkk");
        book->sql({QStringLiteral("UPDATE Fornecedores SET For_Razao = 'First backup'")});
        BookCopy::backup(*bookData, first);
        book->sql({QStringLiteral("UPDATE Fornecedores SET For_Razao = 'Second backup'")});
        BookCopy::backup(*bookData, second);
        book->sql({QStringLiteral("UPDATE Fornecedores SET For_Razao = 'The book'")});

        BookCopy::restore(*bookData, first);
        BookCopy::restore(*bookData, second);
        QCOMPARE(book->value("SELECT For_Razao FROM Fornecedores"), QStringLiteral("Second backup"));
        QList<BookCopy::Backup> replaced = BookCopy::backupsAt({book->folder()}, book->folder());
        replaced.removeIf([](const BookCopy::Backup &b) { return !b.replacedBook; });
        QCOMPARE(replaced.size(), 3);
        QCOMPARE(replaced[0].file, keptOnce);
        QCOMPARE(vendorIn(replaced[1].file), QStringLiteral("First backup"));
        QCOMPARE(vendorIn(replaced[2].file), QStringLiteral("The book"));
        QCOMPARE(replaced[1].made, Clock::now());

        for (int restore = 0; restore < 10; ++restore)
            BookCopy::restore(*bookData, first);
        const QStringList kept = QDir(book->folder()).entryList({QStringLiteral("tillbook-before-restore-*.db")});
        QCOMPARE(kept.size(), 10);
        QVERIFY(!kept.contains(QFileInfo(replaced[2].file).fileName())); // the earliest went
        QVERIFY(QFile::exists(keptOnce));
    }

    // Backups made within one second never take a name that went before: the latest kept are the
    // ones made last, listed newest first.
    void backupsOfOneSecondKeepTheirOrder()
    {
        const QDateTime second(QDate(2026, 3, 1), QTime(9, 0, 7));
        for (int made = 1; made <= 5; ++made) {
            book->sql({QStringLiteral("UPDATE Fornecedores SET For_Razao = 'Backup %1'").arg(made)});
            BookCopy::backup(*bookData, backup(), {}, 3);
            QFile latest(backup());
            QVERIFY(latest.open(QIODevice::ReadWrite));
            QVERIFY(latest.setFileTime(second, QFileDevice::FileModificationTime));
        }
        const QList<BookCopy::Backup> found = BookCopy::backupsAt({book->folder()}, book->folder());
        QCOMPARE(found.size(), 3);
        QStringList held;
        for (const BookCopy::Backup &b : found)
            held << vendorIn(b.file);
        QCOMPARE(held, (QStringList{"Backup 5", "Backup 4", "Backup 3"}));
    }

    // A backup another program left in WAL mode comes back as a plain book, and no -wal or -shm
    // file is left beside the book or the backup.
    void aWalModeBackupIsRestoredPlain()
    {
        BookCopy::backup(*bookData, backup());
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(backup()).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE Fornecedores SET For_Razao = 'In WAL'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        BookCopy::restore(*bookData, backup());
        QCOMPARE(bookData->vendors.name->asString(), QStringLiteral("In WAL"));
        bookData->connection.close();
        QCOMPARE(QDir(book->folder()).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files), QStringList());
        QCOMPARE(book->value("PRAGMA journal_mode"), QStringLiteral("delete"));
    }

    // The book, its folder, its backups and the books restores keep are the user's alone,
    // whatever the umask lets others read.
    void theBookAndItsCopiesAreTheUsersAlone()
    {
        const mode_t umaskBefore = ::umask(022);
        const QString fresh = book->folder() + QStringLiteral("/home/Tillbook/tillbook.db");
        Book::prepare(fresh);
        const QString drive = book->folder() + QStringLiteral("/drive");
        QVERIFY(QDir().mkpath(drive));
        BookCopy::backup(*bookData, BookCopy::backupFileOf(drive, book->folder()));
        BookCopy::restore(*bookData, BookCopy::backupFileOf(drive, book->folder()));
        ::umask(umaskBefore);

        QCOMPARE(modeOf(fresh), 0600);
        QCOMPARE(modeOf(QFileInfo(fresh).absolutePath()), 0700);
        QCOMPARE(modeOf(QFileInfo(fresh).absolutePath() + QStringLiteral("/..")), 0755); // the parents as usual
        QCOMPARE(modeOf(drive + QStringLiteral("/Tillbook")), 0700);
        QCOMPARE(modeOf(drive + QStringLiteral("/Tillbook/tillbook.bkk")), 0600);
        QCOMPARE(modeOf(book->path()), 0600); // the restored book
        QCOMPARE(modeOf(book->folder() + QStringLiteral("/tillbook-before-restore-2026-03-01-090000.db")), 0600);
    }

    // Ten is what a book without the setting gets. A number below one is raised to one, so 0 is
    // read back as 1.
    void theNumberKeptIsASettingOfTheBook()
    {
        QCOMPARE(BookCopy::keptBackups(book->folder()), 10);
        BookCopy::setKeptBackups(book->folder(), 3);
        QCOMPARE(BookCopy::keptBackups(book->folder()), 3);
        BookCopy::setKeptBackups(book->folder(), 0); // at least the latest
        QCOMPARE(BookCopy::keptBackups(book->folder()), 1);
    }

    // A file that is no backup of this program is refused and the book stays byte for byte.
    void aWrongFileIsRefused_data()
    {
        // The kind selects how the test makes the file, and says is a part of the message
        // expected. SQLite opens a file of zero length as an empty database, so that one is
        // refused for its missing table and not for its format. For "gone" the test has no branch,
        // hence no file is made.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << "empty"
                               << "no table Contas";
        QTest::newRow("text") << "text"
                              << "is not a Tillbook backup";
        QTest::newRow("truncated") << "truncated"
                                   << "is not a Tillbook backup";
        QTest::newRow("another program's database") << "foreign"
                                                    << "no table Contas";
        QTest::newRow("a column missing") << "column"
                                          << "has no column For_Memo";
        QTest::newRow("gone") << "gone"
                              << "is not there";
        QTest::newRow("damaged inside") << "damaged"
                                        << "is damaged";
    }
    // A good backup comes first because most of the wrong files are made from it. After the
    // refusal the book's file must have the same digest and the datasets must still be open on
    // their vendor.
    void aWrongFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        BookCopy::backup(*bookData, backup());
        const QString file = book->folder() + QStringLiteral("/wrong.bkk");
        if (kind == "empty") {
            write(file, {});
        } else if (kind == "text") {
            write(file, "not a database at all\n");
        } else if (kind == "truncated") {
            QFile whole(backup());
            QVERIFY(whole.open(QIODevice::ReadOnly));
            // SQLite's header survives at the start, but the last quarter of the pages is lost: of
            // 100 pages 75 remain, while the header still counts 100.
            write(file, whole.readAll().left(int(whole.size() * 3 / 4)));
        } else if (kind == "damaged") {
            QFile whole(backup());
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QByteArray bytes = whole.readAll();
            bytes[39] = 5; // the count of free pages in the header, which the pages contradict
            write(file, bytes);
        } else if (kind == "foreign" || kind == "column") {
            QFile::copy(backup(), file);
            // This second TestBook lends its path and its sql method for altering the copy.
            // QFile::copy does not overwrite, so the file at the target is removed before each of
            // the two copies made after this: first into the other book, then back to the wrong
            // file.
            TestBook other;
            QFile::remove(other.path());
            QFile::copy(file, other.path());
            other.sql({kind == "foreign" ? QStringLiteral("DROP TABLE Contas")
                                         : QStringLiteral("ALTER TABLE Fornecedores DROP COLUMN For_Memo")});
            QFile::remove(file);
            QFile::copy(other.path(), file);
        }
        // The digest is taken after the good backup, since making that backup writes its date into
        // the book and so changes the file.
        const QByteArray before = digest(book->path());
        try {
            BookCopy::restore(*bookData, file);
            QFAIL("the file was taken");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
        QCOMPARE(digest(book->path()), before);
        QVERIFY(bookData->vendors.isActive());
        QCOMPARE(bookData->vendors.name->asString(), QStringLiteral("Kept"));
    }
};

QTEST_MAIN(TestBookCopy)
#include "test_book_copy.moc"
