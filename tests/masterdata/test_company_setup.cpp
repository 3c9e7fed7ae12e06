// The company setup window on a real book.
#include "WindowTest.h"
#include "ui/windows/CompanySetupWindow.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/Messages.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Checks how the company setup window stores its details and keeps the invoice and estimate
// numbers of Parametros in step with the counters in Informativo. Each test starts on an open book
// whose invoice number and counter are both 10 and whose estimate number and counter are both 20.
// Most tests click Edit, type into boxes, end the edit by Save, Cancel or closing, and then read
// the tables by SQL. The last one puts a named pipe in place of the logo and measures how long the
// window takes to open.
class TestParametros : public QObject, WindowTest<CompanySetupWindow> {
    Q_OBJECT

    DBEdit *box(const char *name) { return window->findChild<DBEdit *>(name); }
    // Replaces the text of a box as a user would: with all of it selected, the first key
    // overwrites it. The closing Tab leaves the box, so that a number is settled against its
    // counter before the caller looks at it.
    void type(DBEdit *into, const QString &text)
    {
        into->setFocus();
        into->selectAll();
        QTest::keyClicks(into, text);
        QTest::keyClick(into, Qt::Key_Tab);
    }

private slots:
    void init()
    {
        // Different values for invoices and estimates make a mix-up of the two counters show in
        // the results.
        openBook({QStringLiteral("UPDATE Informativo SET Inf_Nota = 10, Inf_Pedidos = 20"),
                  QStringLiteral("UPDATE Parametros SET Par_NrInvoice = 10, Par_NrPedido = 20")});
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // A number typed above its counter moves the counter to one below it when saved; one that is
    // not above it becomes the counter's value. Cancel leaves the counter as it was.
    void numbersKeepInStepWithTheirCounters_data()
    {
        // The column "shown" is expected twice, in the box after typing and in Parametros after
        // Save; "counted" is the counter in Informativo after Save.
        QTest::addColumn<QString>("numberBox");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("counted");
        QTest::newRow("invoice above") << "invoiceNumberBox"
                                       << "Inf_Nota"
                                       << "15"
                                       << "15"
                                       << "14";
        // 5 is not above the counter's 10, so the box turns to 10 and the counter stays at 10.
        QTest::newRow("invoice below") << "invoiceNumberBox"
                                       << "Inf_Nota"
                                       << "5"
                                       << "10"
                                       << "10";
        // The smallest number above the counter: 11 is kept, and one below it is 10, so the
        // counter does not move.
        QTest::newRow("invoice one above") << "invoiceNumberBox"
                                           << "Inf_Nota"
                                           << "11"
                                           << "11"
                                           << "10";
        QTest::newRow("invoice equal") << "invoiceNumberBox"
                                       << "Inf_Nota"
                                       << "10"
                                       << "10"
                                       << "10";
        QTest::newRow("estimate above") << "estimateNumberBox"
                                        << "Inf_Pedidos"
                                        << "25"
                                        << "25"
                                        << "24";
        QTest::newRow("estimate below") << "estimateNumberBox"
                                        << "Inf_Pedidos"
                                        << "3"
                                        << "20"
                                        << "20";
        // The letter is dropped and the digits on both sides of it join to 12, which is above 10
        // and sets the counter to 11.
        QTest::newRow("letters are refused as typed") << "invoiceNumberBox"
                                                      << "Inf_Nota"
                                                      << "1a2"
                                                      << "12"
                                                      << "11";
        // The tab parts two typings, 150 and then 15. Had 150 already raised the counter to 149,
        // 15 would count as below it and be replaced; 15 and 14 show that the second number is
        // still compared with 10.
        QTest::newRow("a correction in the same edit is taken") << "invoiceNumberBox"
                                                                << "Inf_Nota"
                                                                << "150\t15"
                                                                << "15"
                                                                << "14";
    }
    void numbersKeepInStepWithTheirCounters()
    {
        QFETCH(QString, numberBox);
        QFETCH(QString, counter);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, counted);
        const QString before = bookData->counters.field(counter)->asString();
        click("editButton");
        // Texts without a tab give one piece and are typed once.
        for (const QString &text : typed.split('\t'))
            type(box(qPrintable(numberBox)), text);
        QCOMPARE(box(qPrintable(numberBox))->text(), shown);
        QCOMPARE(bookData->counters.field(counter)->asString(), before); // raised by Save only
        click("saveButton");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(book->value(QStringLiteral("SELECT %1 FROM Informativo").arg(counter)), counted);
        // The box's name decides which column of Parametros must hold the number; the counter's
        // column comes from the data row.
        const QString column = numberBox == "invoiceNumberBox" ? "Par_NrInvoice" : "Par_NrPedido";
        QCOMPARE(book->value(QStringLiteral("SELECT %1 FROM Parametros").arg(column)), shown);
    }

    void cancelGivesTheCounterBack()
    {
        click("editButton");
        type(box("invoiceNumberBox"), QStringLiteral("15"));
        click("cancelButton");
        QCOMPARE(book->value("SELECT Inf_Nota FROM Informativo"), QStringLiteral("10"));
        // The counter is checked in the dataset as well as in the table, since a value left over
        // in memory would not show in the SQL result.
        QCOMPARE(bookData->counters.fiscalNotes->asInteger(), 10);
        QCOMPARE(book->value("SELECT Par_NrInvoice FROM Parametros"), QStringLiteral("10"));
        QVERIFY(!bookData->connection.inTransaction());
    }

    void closingWhileEditingGivesTheCounterBack()
    {
        click("editButton");
        type(box("invoiceNumberBox"), QStringLiteral("15"));
        // The Yes is set before closing, because the window asks while close() runs.
        Messages::scriptAnswers({true});
        window->close();
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Discard the changes to this record?"));
        QCOMPARE(book->value("SELECT Inf_Nota FROM Informativo"), QStringLiteral("10"));
        QVERIFY(!bookData->connection.inTransaction());
    }

    void theSalesTaxIsShownAsANumberNotAnAmount()
    {
        click("editButton");
        // The third decimal is the point: an amount kept in cents would lose it, and here it must
        // survive in the table and in the box.
        type(box("salesTaxBox"), QStringLiteral("7.125"));
        click("saveButton");
        QCOMPARE(book->value("SELECT Par_TaxPerc FROM Parametros"), QStringLiteral("7.125"));
        QCOMPARE(box("salesTaxBox")->text(), QStringLiteral("7.125"));
    }

    void browsingChangesNothing()
    {
        // The whole row is read as one string, so a change in any column of Parametros would show.
        const QString before = book->value("SELECT * FROM Parametros");
        // Walking through the boxes by Tab tries whether merely entering and leaving them writes
        // something; typing into a box outside an edit must have no effect either.
        for (int i = 0; i < 25; ++i)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(box("invoiceNumberBox"), "99");
        QCOMPARE(book->value("SELECT * FROM Parametros"), before);
        QCOMPARE(bookData->company.state(), Dataset::Browsing);
        QVERIFY(!window->findChild<QPushButton *>("selectLogoButton")->isEnabled());
    }

    void theDetailsAndTheLogoAreSaved()
    {
        const QString logo = book->folder() + QStringLiteral("/logo.png");
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(logo));
        click("editButton");
        QVERIFY(box("companyNameBox")->hasFocus());
        type(box("companyNameBox"), QStringLiteral("Sunrise Bakery"));
        // Typed in small letters and expected as AB-12: the route is stored in capitals.
        type(box("routeBox"), QStringLiteral("ab-12"));
        type(box("salesTaxBox"), QStringLiteral("7.25"));
        // The file has to be named before the click, which would otherwise have no answer to its
        // choice of a file.
        Messages::scriptFile(logo);
        click("selectLogoButton");
        click("saveButton");
        // Par_Logo holds the path of the picture, not the picture itself.
        QCOMPARE(book->value("SELECT Par_NomeCompany, Par_BankRoute, Par_TaxPerc, Par_Logo FROM Parametros"),
                 QStringLiteral("Sunrise Bakery|AB-12|7.25|%1").arg(logo));
        QVERIFY(!window->findChild<QLabel *>("logoImage")->pixmap().isNull());
        QVERIFY(showWindow()); // reopened, the window shows what was saved
        QCOMPARE(box("companyNameBox")->text(), QStringLiteral("Sunrise Bakery"));
    }

    // A logo path naming no regular file, here a named pipe that a read would wait on for a writer,
    // shows no logo, and the window opens at once.
    void aLogoThatIsNoRegularFileIsNotRead()
    {
        closeWindow();
        const QString pipe = book->folder() + QStringLiteral("/logo.png");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The path is written by SQL while the book is closed, so the book and then the window
        // read it afresh on opening.
        book->close();
        book->sql({QStringLiteral("UPDATE Parametros SET Par_Logo = '%1'").arg(pipe)});
        book->open();
        // should the window read the pipe, a writer coming and going after a while ends each wait
        std::atomic<bool> opened = false;
        // Keeps a failing run from hanging. For five seconds the thread leaves the pipe alone; if
        // the window is still not open by then, it opens and closes the writing end again and
        // again until it is.
        std::thread writer([&] {
            QDeadlineTimer patience(5000);
            while (!opened && !patience.hasExpired())
                QThread::msleep(10);
            while (!opened) {
                // Opened without blocking, a pipe that nobody reads makes open() fail at once, so
                // the thread cannot get stuck itself. If a reader is waiting, the open succeeds
                // and the close gives that reader its end of file.
                if (const int end = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); end >= 0)
                    ::close(end);
                QThread::msleep(10);
            }
        });
        QElapsedTimer clock;
        clock.start();
        const bool shown = showWindow();
        const qint64 took = clock.elapsed();
        // Set before join(), since the thread's second loop ends by this flag alone. The checks
        // wait until after join(): a failed one returns from the test, and destroying a thread not
        // yet joined ends the whole program.
        opened = true;
        writer.join();
        QVERIFY(shown);
        // The limit lies below the writer's five seconds, so a window that waited on the pipe
        // until the writer came cannot pass.
        QVERIFY2(took < 4000, qPrintable(QStringLiteral("the window took %1 ms to open").arg(took)));
        QVERIFY(window->findChild<QLabel *>("logoImage")->pixmap().isNull());
        QCOMPARE(window->findChild<QLabel *>("logoImage")->text(), QStringLiteral("The picture cannot be shown."));
    }
};

// The code moc makes for the class above is included after it, as the class is defined in this
// .cpp file.
QTEST_MAIN(TestParametros)
#include "test_company_setup.moc"
