// A full disk or a read-only place, met by the terminal commands and the windows: each says what
// happened and where, in the program's words, and keeps what it said it kept.
#include "Command.h"
#include "SmallDisk.h"
#include "TestBook.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/Messages.h"
#include "ui/windows/MasterForm.h"
#include "ui/windows/RestoreWindow.h"
#include "ui/windows/VendorsWindow.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

class TestFullDisk : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // A folder beside the book turned into a small disk, full but for `free` bytes, or read-only.
    std::unique_ptr<SmallDisk> placeFor(const QString &kind)
    {
        const QString folder = book->folder() + QStringLiteral("/place");
        QDir().mkpath(folder);
        auto disk = std::make_unique<SmallDisk>(folder, QStringLiteral("1m"));
        if (!disk->ready())
            return nullptr;
        if (kind == QLatin1String("read-only"))
            disk->makeReadOnly();
        else
            disk->leaveFree(kind == QLatin1String("full") ? 0 : 8 * 1024);
        return disk;
    }

    // The book's own folder turned into a small disk.
    std::unique_ptr<SmallDisk> bookOnSmallDisk()
    {
        auto disk = std::make_unique<SmallDisk>(book->folder(), QStringLiteral("8m"));
        return disk->ready() ? std::move(disk) : nullptr;
    }
    QString entries() { return book->value(QStringLiteral("SELECT count(*) FROM Fluxo")); }
    QString full() const
    {
        return QStringLiteral("The disk that holds the book %1 is full: the change was not saved.").arg(book->path());
    }

private slots:
    void init()
    {
        Messages::setScripted(true);
        Messages::clearShown();
        book = std::make_unique<TestBook>();
        QStringList many{QStringLiteral("BEGIN")};
        for (int code = 1; code <= 2000; ++code)
            many << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_Status, "
                                   "Flx_Destinatario, Flx_AccName, Flx_Obs) VALUES (%1, '2026-03-%2', '03', 'D', -1, 0, "
                                   "'Acme', 'Grocery', '%3')")
                        .arg(code)
                        .arg(1 + code % 28, 2, 10, QLatin1Char('0'))
                        .arg(QString(100, QLatin1Char('n')));
        many << QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 2000") << QStringLiteral("COMMIT"); // as the program keeps it
        book->sql(many);
    }
    void cleanup() { book.reset(); }

    // An import that finds the disk full says so, not that a rollback failed, and adds nothing.
    void anImportOnAFullDiskSaysTheDiskIsFull_data()
    {
        QTest::addColumn<int>("free");
        QTest::newRow("nothing free") << 0;
        QTest::newRow("16 KB free") << 16 * 1024;
        QTest::newRow("64 KB free") << 64 * 1024;
    }
    void anImportOnAFullDiskSaysTheDiskIsFull()
    {
        QFETCH(int, free);
        QTemporaryDir elsewhere;
        const QString statement = elsewhere.path() + QStringLiteral("/statement.csv");
        QFile csv(statement);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Date,Payee,Memo,Amount\n");
        for (int line = 1; line <= 3000; ++line)
            csv.write(QStringLiteral("04/%1/2026,Payee %2,,-%2.00\n").arg(1 + line % 28).arg(line).toUtf8());
        csv.close();
        const std::unique_ptr<SmallDisk> disk = bookOnSmallDisk();
        if (!disk)
            return;
        disk->leaveFree(free);
        const CommandRun run = runTillbook({"import", statement, "--debit-account", "Grocery", "--credit-account", "Salary"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errors, QStringLiteral("tillbook: %1\n").arg(full()));
        QCOMPARE(entries(), QStringLiteral("2000"));
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Fornecedores")), QStringLiteral("0"));
    }

    // A vendor's Add on a full disk says so, not that a rollback failed, and the window browses.
    void aVendorsAddOnAFullDiskSaysTheDiskIsFull()
    {
        const std::unique_ptr<SmallDisk> disk = bookOnSmallDisk();
        if (!disk)
            return;
        const QString counter = book->value(QStringLiteral("SELECT Inf_Fornecedor FROM Informativo"));
        book->open();
        disk->leaveFree(0);
        {
            VendorsWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::mouseClick(window.button(MasterForm::Role::Add), Qt::LeftButton);
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown().first().text, full());
            QVERIFY(!window.isEditing());
            QVERIFY(!bookData->connection.inTransaction());
        }
        book->close();
        QCOMPARE(book->value(QStringLiteral("SELECT Inf_Fornecedor FROM Informativo")), counter);
    }

    // Restore on a book that may not be changed says so before it asks anything.
    void aReadOnlyBookIsNotOfferedARestore()
    {
        QTemporaryDir elsewhere;
        const QString backup = elsewhere.path() + QStringLiteral("/tillbook.bkk");
        QVERIFY(QFile::copy(book->path(), backup));
        const std::unique_ptr<SmallDisk> disk = bookOnSmallDisk();
        if (!disk)
            return;
        disk->makeReadOnly();
        book->open();
        QVERIFY(bookData->connection.isReadOnly());
        {
            RestoreWindow window;
            Messages::scriptFile(backup);
            Messages::scriptAnswers({true});
            QTest::mouseClick(window.findChild<QPushButton *>("browseButton"), Qt::LeftButton);
            QTest::mouseClick(window.findChild<QPushButton *>("restoreButton"), Qt::LeftButton);
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown().first().kind, Messages::Shown::Information);
            QCOMPARE(Messages::shown().first().text,
                     QStringLiteral("The book %1 is read-only: changes cannot be saved.").arg(book->path()));
        }
        book->close();
    }

    // A report or a list written where there is no room, or no leave to write: the message names
    // the file and the reason, and no file is left there.
    void aFileThatCannotBeWrittenSaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments"); // the file's name comes last
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QStringList pdf{"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--pdf"};
        const QStringList csv{"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--csv"};
        const QStringList due{"due", "--csv"};
        QTest::newRow("pdf, full") << pdf << "full"
                                   << "is full";
        QTest::newRow("pdf, read-only") << pdf << "read-only"
                                        << "is read-only";
        QTest::newRow("csv, almost full") << csv << "almost full"
                                          << "is full";
        QTest::newRow("due, almost full") << due << "almost full"
                                          << "is full";
        QTest::newRow("due, read-only") << due << "read-only"
                                        << "is read-only";
    }
    void aFileThatCannotBeWrittenSaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const std::unique_ptr<SmallDisk> disk = placeFor(kind);
        if (!disk)
            return;
        const QString place = book->folder() + QStringLiteral("/place");
        const QString file = place + QStringLiteral("/out");
        const CommandRun run = runTillbook(arguments << file);
        QCOMPARE(run.exitCode, 2);
        const QString what = arguments.first() == QLatin1String("due") ? QStringLiteral("list") : QStringLiteral("report");
        QCOMPARE(run.errors, QStringLiteral("tillbook: The %1 cannot be written to %2: the disk that holds %3 %4. "
                                            "Nothing was written there.\n")
                                 .arg(what, file, place, reason));
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
