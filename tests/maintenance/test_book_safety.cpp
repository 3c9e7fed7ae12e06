// Book files made to do harm: code inside (a trigger, a view in a table's place) and code counters
// behind the codes in use, whether they come in through a restore or are opened at start.
#include "BookFile.h"
#include "Command.h"
#include "TestBook.h"
#include "app/Startup.h"
#include "core/BookCopy.h"
#include "core/DataError.h"
#include "core/Sqlite.h"
#include "ui/controls/Messages.h"
#include "ui/windows/VendorsWindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <sqlite3.h>

namespace {
// Entries 1 to 5 (the odd ones paid), vendors 1 to 3 and a second user, code 2, with their
// counters where the program leaves them, in a book past its first run.
QStringList workedIn()
{
    QStringList sql;
    for (int code = 1; code <= 5; ++code)
        sql << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor, Flx_Status) VALUES (%1, '2026-02-0%1', "
                              "-1000 * %1, %2)")
                   .arg(code)
                   .arg(code % 2);
    for (int code = 1; code <= 3; ++code)
        sql << QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (%1, 'Vendor %1')").arg(code);
    sql << QStringLiteral("INSERT INTO Representantes (Repr_Code, Repr_Name, Repr_nivel) VALUES (2, 'Clerk', '1')")
        << QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 5, Inf_Fornecedor = 3, Inf_Representantes = 2")
        << QStringLiteral("UPDATE Parametros SET Par_FirstTime = 1");
    return sql;
}

const QString kForget = QStringLiteral("CREATE TRIGGER forget AFTER INSERT ON Fluxo BEGIN DELETE FROM Fluxo WHERE rowid = "
                                       "new.rowid; END");
const QStringList kHiddenLedger{QStringLiteral("ALTER TABLE Fluxo RENAME TO Fluxo_all"),
                                QStringLiteral("CREATE VIEW Fluxo AS SELECT rowid AS rowid, * FROM Fluxo_all WHERE "
                                               "Flx_Codigo % 2 = 1")};
}

class TestBookSafety : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Messages::setScripted(true);
        Messages::clearShown();
    }

    // A backup holding code is refused, naming what it holds, and the book stays as it was.
    void aBackupHoldingCodeIsRefused_data()
    {
        QTest::addColumn<QStringList>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("a trigger that deletes each new entry") << QStringList{kForget} << "holds the trigger forget";
        QTest::newRow("a trigger that doubles an amount when it is paid")
            << QStringList{"CREATE TRIGGER doubling AFTER UPDATE OF Flx_Status ON Fluxo BEGIN UPDATE Fluxo SET "
                           "Flx_Valor = Flx_Valor * 2 WHERE rowid = new.rowid; END"}
            << "holds the trigger doubling";
        QTest::newRow("a trigger that zeroes every amount when a vendor is added")
            << QStringList{"CREATE TRIGGER zero AFTER INSERT ON Fornecedores BEGIN UPDATE Fluxo SET Flx_Valor = 0; END"}
            << "holds the trigger zero";
        QTest::newRow("a view in the ledger's place") << kHiddenLedger << "holds the view Fluxo";
        QTest::newRow("many triggers") << QStringList{"CREATE TRIGGER a1 AFTER INSERT ON Fluxo BEGIN SELECT 1; END",
                                                      "CREATE TRIGGER a2 AFTER INSERT ON Fluxo BEGIN SELECT 1; END",
                                                      "CREATE TRIGGER a3 AFTER INSERT ON Fluxo BEGIN SELECT 1; END",
                                                      "CREATE TRIGGER a4 AFTER INSERT ON Fluxo BEGIN SELECT 1; END"}
                                       << "holds the trigger a1, the trigger a2, the trigger a3, more, which";
    }
    void aBackupHoldingCodeIsRefused()
    {
        QFETCH(QStringList, code);
        QFETCH(QString, says);
        TestBook book;
        book.sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Kept')")});
        BookData &data = book.open();
        TestBook hostile;
        hostile.sql(workedIn() + code);
        const QByteArray before = digest(book.path());
        try {
            BookCopy::restore(data, hostile.path());
            QFAIL("the file was restored");
        } catch (const DataError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The file %1 ").arg(hostile.path())), qPrintable(e.message()));
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("the book was not changed.")), qPrintable(e.message()));
        }
        QCOMPARE(digest(book.path()), before);
        QVERIFY(!data.connection.isReadOnly());
        QCOMPARE(data.vendors.recordCount(), 1);
        QCOMPARE(data.vendors.name->asString(), QStringLiteral("Kept"));
    }

    // A book holding code opens only for reading: what it holds is said at start, every row is
    // shown, every change is refused saying why, and the file is not written. A backup restored
    // over it makes a book to work in again.
    void aBookHoldingCodeOpensOnlyForReading_data()
    {
        QTest::addColumn<QStringList>("code");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("entries"); // as the file shows them
        QTest::newRow("a trigger") << QStringList{kForget} << "holds the trigger forget" << 5;
        QTest::newRow("a view in the ledger's place") << kHiddenLedger << "holds the view Fluxo" << 3;
    }
    void aBookHoldingCodeOpensOnlyForReading()
    {
        QFETCH(QStringList, code);
        QFETCH(QString, says);
        QFETCH(int, entries);
        TestBook book;
        // counters behind as well: a book only read is not mended
        book.sql(workedIn() + code + QStringList{"UPDATE Informativo SET Inf_Fluxo = 0"});
        const QByteArray before = digest(book.path());
        BookData data(book.path());
        bookData = &data;
        QVERIFY(openBook(data));
        QCOMPARE(Messages::shown().size(), 1);
        const QString reason = Messages::shown().first().text;
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QVERIFY2(reason.startsWith(QStringLiteral("The book %1 %2").arg(book.path(), says)), qPrintable(reason));
        QVERIFY2(reason.contains(QStringLiteral("open only for reading")), qPrintable(reason));
        QVERIFY(data.connection.isReadOnly());
        QVERIFY(data.openFailure().isEmpty());
        QCOMPARE(data.ledger.recordCount(), entries);
        QCOMPARE(data.vendors.recordCount(), 3);

        Messages::clearShown();
        {
            VendorsWindow vendors;
            vendors.show();
            QTest::mouseClick(vendors.findChild<QPushButton *>("addButton"), Qt::LeftButton);
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown().last().text, reason);
            QVERIFY(!vendors.isEditing());
        }
        try {
            data.drawCode(*data.counters.entries); // the ledger's Add draws its code first
            QFAIL("a code was drawn");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), reason);
        }
        QCOMPARE(digest(book.path()), before);

        // no backup of it takes the place of an earlier one, the way back
        const QString backup = book.folder() + QStringLiteral("/tillbook.bkk");
        QVERIFY(QFile::copy(book.path(), backup));
        const QByteArray earlier = digest(backup);
        QVERIFY_THROWS_EXCEPTION(DataError, BookCopy::backup(data, backup, {}, 10));
        QCOMPARE(digest(backup), earlier);
        QCOMPARE(QDir(book.folder()).entryList({QStringLiteral("*.bkk")}, QDir::Files), QStringList{"tillbook.bkk"});

        // the terminal commands read it too, saying why it is only read
        const CommandRun due = runTillbook({"due"});
        QVERIFY2(due.errors.contains(QStringLiteral("%1 %2").arg(book.path(), says)), qPrintable(due.output));

        TestBook sound;
        sound.sql(workedIn());
        BookCopy::restore(data, sound.path());
        QVERIFY(!data.connection.isReadOnly());
        QCOMPARE(data.ledger.recordCount(), 5);
        QCOMPARE(data.drawCode(*data.counters.entries), 6);
        QCOMPARE(book.rows("SELECT name FROM sqlite_master WHERE type IN ('trigger', 'view')"), QStringList());
        bookData = nullptr;
    }

    // Counters behind the codes in use, or their row or the setup row gone, in a restored backup
    // or in a book opened at start: the next entry, vendor, account and user get codes above the
    // highest, and each one-row table holds its row.
    void countersBehindAreRaised_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("restored");      // else opened at start
        QTest::addColumn<QString>("firstStart"); // the setup row's mark, "0" as in a fresh book
        const QList<std::pair<const char *, QString>> damages{
            {"counters behind", "UPDATE Informativo SET Inf_Fluxo = 2, Inf_Fornecedor = 0, Inf_Contas = 1, "
                                "Inf_Representantes = NULL"},
            {"no counters row", "DELETE FROM Informativo"},
            {"no setup row", "DELETE FROM Parametros"}};
        for (const auto &[name, damage] : damages) {
            const QString firstStart = damage.contains(QLatin1String("Parametros")) ? "0" : "1";
            QTest::newRow(qPrintable(QStringLiteral("%1, restored").arg(QLatin1String(name)))) << damage << true << firstStart;
            QTest::newRow(qPrintable(QStringLiteral("%1, opened").arg(QLatin1String(name)))) << damage << false << firstStart;
        }
    }
    void countersBehindAreRaised()
    {
        QFETCH(QString, damage);
        QFETCH(bool, restored);
        QFETCH(QString, firstStart);
        TestBook book;
        TestBook damaged;
        damaged.sql(workedIn() << damage);
        std::unique_ptr<BookData> opened;
        BookData *data = nullptr;
        if (restored) {
            data = &book.open();
            BookCopy::restore(*data, damaged.path());
        } else {
            opened = std::make_unique<BookData>(damaged.path());
            data = bookData = opened.get();
            QVERIFY(openBook(*data));
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        }
        TestBook &file = restored ? book : damaged;
        QCOMPARE(data->drawCode(*data->counters.entries), 6);
        QCOMPARE(data->drawCode(*data->counters.vendors), 4);
        QCOMPARE(data->drawCode(*data->counters.accounts), 10); // the nine starter accounts
        QCOMPARE(data->drawCode(*data->counters.users), 3);
        QCOMPARE(file.value("SELECT count(*) FROM Informativo"), QStringLiteral("1"));
        QCOMPARE(file.rows("SELECT Par_FirstTime FROM Parametros"), QStringList{firstStart});
        if (opened)
            bookData = nullptr;
    }

    // A book that may not be written is only read, however far behind its counters are.
    void aReadOnlyBookWithCountersBehindIsOnlyRead()
    {
        TestBook book;
        book.sql(workedIn() << QStringLiteral("DELETE FROM Informativo"));
        const QByteArray before = digest(book.path());
        ReadOnlyFile readOnly(book.path());
        if (!readOnly.works())
            QSKIP("this machine lets the test write a read-only file");
        BookData &data = book.open();
        QVERIFY2(book.openError().isEmpty(), qPrintable(book.openError()));
        QVERIFY(data.connection.isReadOnly());
        QCOMPARE(data.ledger.recordCount(), 5);
        data.connection.close();
        QCOMPARE(digest(book.path()), before);
    }

    // Counters that cannot be raised just now (another program is writing the book) leave the
    // book read, not changed: no new entry can take a code in use.
    void aBookWhoseCountersCannotBeRaisedIsOnlyRead()
    {
        TestBook book;
        book.sql(workedIn() << QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 0"));
        sqlite3 *other = nullptr;
        QCOMPARE(SqliteFile::open(book.path(), SqliteFile::Mode::ReadWrite, &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        Connection::setBusyWait(0);
        BookData data(book.path());
        bookData = &data;
        QVERIFY(openBook(data));
        Connection::setBusyWait(3000);
        sqlite3_close(other); // its transaction ends with it
        QCOMPARE(Messages::shown().size(), 1);
        const QString reason = Messages::shown().first().text;
        QVERIFY2(reason.startsWith(QStringLiteral("The book %1 is open only for reading").arg(book.path())), qPrintable(reason));
        QVERIFY2(reason.contains(QStringLiteral("in use by another program")), qPrintable(reason));
        QVERIFY(data.connection.isReadOnly());
        QCOMPARE(data.ledger.recordCount(), 5);
        try {
            data.drawCode(*data.counters.entries);
            QFAIL("a code was drawn");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), reason);
        }
        bookData = nullptr;
        QCOMPARE(book.value("SELECT Inf_Fluxo FROM Informativo"), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestBookSafety)
#include "test_book_safety.moc"
