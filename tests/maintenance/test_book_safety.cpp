// Book files made to do harm: code inside (a trigger, a view in a table's place), whether they
// come in through a restore or are opened at start.
#include "BookFile.h"
#include "TestBook.h"
#include "app/Startup.h"
#include "core/BookCopy.h"
#include "core/DataError.h"
#include "ui/controls/Messages.h"
#include "ui/windows/VendorsWindow.h"

#include <QPushButton>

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
    // shown, every change is refused saying why, and the file is not written.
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
        book.sql(workedIn() + code);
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
        bookData = nullptr;
        data.connection.close();
        QCOMPARE(digest(book.path()), before);
    }
};

QTEST_MAIN(TestBookSafety)
#include "test_book_safety.moc"
