// tillbook reconcile over the book of tests/ledger/ReconcileBook.h: the cleared balance held against
// the statement's, the entries the bank does not have yet on the terminal and in the CSV, the exit
// codes, and a book left as it was.
#include "../ledger/ReconcileBook.h"
#include "Command.h"
#include "TestBook.h"

#include <QFile>
#include <QtTest>

class TestReconcileCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    QString file(const char *name) const { return book->folder() + QLatin1Char('/') + QLatin1String(name); }
    QStringList everything() { return book->rows(QStringLiteral("SELECT * FROM Fluxo ORDER BY rowid")); }

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        book->sql(kReconcileBook);
    }
    void cleanup() { book.reset(); }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on standard output, or on standard error for a refusal
        const QStringList checking{"reconcile", "--money-account", "111", "--on", "01/31/2027"};
        QTest::newRow("the book agrees") << checking + QStringList{"--balance", "862.34"} << 0 << "Difference 0.00";
        QTest::newRow("the book differs") << checking + QStringList{"--balance", "836.84"} << 1 << "Difference -25.50";
        QTest::newRow("another account") << QStringList{"reconcile",  "--money-account", "222", "--on",
                                                        "01/31/2027", "--balance",       "470"}
                                         << 0 << "Every entry up to that day is cleared.";
        QTest::newRow("an unknown account") << QStringList{"reconcile",  "--money-account", "555", "--on",
                                                           "01/31/2027", "--balance",       "1"}
                                            << 2 << "there is no money account numbered '555'";
        QTest::newRow("no account") << QStringList{"reconcile", "--on", "01/31/2027", "--balance", "1"} << 2
                                    << "reconcile needs --money-account NUMBER";
        QTest::newRow("no date") << QStringList{"reconcile", "--money-account", "111", "--balance", "1"} << 2
                                 << "reconcile needs --on MM/dd/yyyy, the statement's date";
        QTest::newRow("a bad date") << QStringList{"reconcile", "--money-account", "111", "--on", "02/30/2027", "--balance", "1"}
                                    << 2 << "'02/30/2027' is not a valid date";
        QTest::newRow("a bad amount") << checking + QStringList{"--balance", "12.345"} << 2
                                      << "'12.345' is not a closing balance";
        QTest::newRow("no amount") << checking << 2 << "reconcile needs --balance AMOUNT";
    }
    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const QStringList before = everything();
        const CommandRun run = runTillbook(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // in columns on the terminal: compared with the blanks between them made one
        QVERIFY2((exitCode == 2 ? run.errors : run.output).simplified().contains(said), qPrintable(run.output));
        QCOMPARE(everything(), before);
        QCOMPARE(book->value("SELECT count(*) FROM tillbook_reconciliations"), QStringLiteral("1"));
    }

    // The entries the bank does not have yet, on the terminal and in the CSV; the cleared ones,
    // those after the day, the other account's and the reconciled one are in neither.
    void entriesNotCleared()
    {
        const QString csv = file("waiting.csv");
        const CommandRun run =
            runTillbook({"reconcile", "--money-account", "111", "--on", "01/31/2027", "--balance", "836.84", "--csv", csv});
        QCOMPARE(run.exitCode, 1);
        const QString said = run.output.simplified();
        QVERIFY2(said.contains(QStringLiteral("Cleared balance 862.34 Statement balance 836.84 Difference -25.50")),
                 qPrintable(run.output));
        QVERIFY2(said.contains(QStringLiteral("Not cleared yet (3): 01/10/2027 Grocer -25.50 01/12/2027 Acme 500.00 "
                                              "01/28/2027 Tax -1.00")),
                 qPrintable(run.output));
        for (const char *vendor : {"Power", "Phone", "Cafe", "Bank", "Rent", "Refund"})
            QVERIFY2(!run.output.contains(QLatin1String(vendor)), vendor);
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), QStringLiteral("Code,Date,Vendor,Account,Amount,Status\n"
                                                                      "2,01/10/2027,Grocer,Grocery,-25.50,Paid\n"
                                                                      "3,01/12/2027,Acme,Salary,500.00,Due\n"
                                                                      "9,01/28/2027,Tax,Fees,-1.00,Paid\n"));
    }
};

QTEST_MAIN(TestReconcileCommand)
#include "test_reconcile_command.moc"
