// The date-range dialog, the preview and the report command, on a real book.
#include "WindowShown.h"
#include "TestBook.h"
#include "core/Clock.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/QuickGuideWindow.h"
#include "core/Query.h"
#include "ui/windows/AccountTotalsGraph.h"
#include "print/CashFlowReport.h"
#include "print/TransactionsReport.h"
#include "print/AccountsReport.h"
#include "print/VendorsReport.h"
#include "print/Pictures.h"
#include "ui/windows/ReportPreview.h"
#include "ui/windows/CashFlowDatesDialog.h"
#include "ui/windows/MonthByMonthDialog.h"
#include "ui/windows/TransactionsReportDialog.h"
#include "print/Painter.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Messages.h"

#include <QApplication>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPrintDialog>
#include <QPrinter>
#include <QPieSeries>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

// Drives the report dialogs, the preview, the expense graph and the program's own command against
// a small book written afresh for each test, and checks what they show, save, print and refuse.
// Most window tests fill in a dialog, queue a callback, and then click: the click opens a modal
// window and returns only once the callback has closed it. Command tests start the built program
// as a separate process and compare its exit code, its errors and the file it wrote. Expected
// dates and figures rest on two things set in init(): a clock fixed at 03/15/2026 and three March
// debits. Printed pages are checked from outside, by running pdftotext or pdfinfo on the PDF.
class TestReportWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // Three debits placed around the fixed today, 03/15/2026: one seven days before, one on the
    // day and one the day after. The default cash-flow range takes the first two (-42.00 in all),
    // while the whole of March takes all three (-43.00). Many expected values below come from
    // these sums, so a change here has to be carried through them.
    void entries()
    {
        // The stored balances in Flx_ValorPrevisto are the running sums -40, -42 and -43. The
        // UPDATE after the insert has no WHERE, so all three entries belong to account 2 and
        // vendor 1, whatever name each one carries in Flx_Destinatario.
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_Debito, "
                                  "Flx_ValorPrevisto, Flx_Destinatario) VALUES "
                                  "(1, '2026-03-08', '03', 'D', -40, -40, -40, 'Acme'), "
                                  "(2, '2026-03-15', '03', 'D', -2, -2, -42, 'Zeta'), "
                                  "(3, '2026-03-16', '03', 'D', -1, -1, -43, 'Late')"),
                   QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = 2, Flx_DestinatarioCodigo = 1"),
                   QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme')")});
    }
    // The ledger made of n entries of 1.00 on 03/10/2026.
    void entriesOfOneDay(int n)
    {
        // One transaction spares SQLite a commit for each of what may be thousands of inserts. The
        // DELETE comes first because entries() has already taken codes 1 to 3, which the loop uses
        // again.
        QStringList many{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM Fluxo")};
        for (int i = 1; i <= n; ++i)
            many << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (%1, '2026-03-10', 1)").arg(i);
        many << QStringLiteral("COMMIT");
        book->sql(many);
    }
    // Runs what clicking Print shows, and closes the preview; the number of pages it showed.
    int printAndClose(CashFlowDatesDialog &dialog)
    {
        // Stays -1 when no preview came up, which is how callers recognise a refused date.
        int pages = -1;
        // The callback has to be queued before the click, since the click does not return while a
        // modal preview is open; the zero timer then fires inside the preview's own event loop.
        // When the dates are refused no such loop runs, and the callback may fire only after this
        // function has returned. The early return must therefore stay ahead of any use of the
        // captured pages.
        QTimer::singleShot(0, &dialog, [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            // The label reads "Page 1 of 3"; split at the blanks, its parts count from 0, so part
            // 3 onward is the total. If more words follow the number, toInt() gives 0 and not the
            // count.
            pages = preview->findChild<QLabel *>("pageLabel")->text().section(' ', 3).toInt();
            // Closing the preview ends its event loop, and only then does the click below return.
            preview->accept();
        });
        QTest::mouseClick(dialog.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        return pages;
    }

    // What one run of the command left behind. An exit code of -1 means that the run did not
    // finish in time, or did not start.
    struct Ran {
        int exitCode = -1;
        QString output;
        QString errors;
    };
    // Runs the program's command where there is no display at all, its files limited to
    // fileLimitKb kilobytes when given (a write beyond fails as on a full disk).
    Ran tillbook(const QStringList &arguments, int fileLimitKb = 0)
    {
        QProcess command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With both display variables gone, a command that tried to reach a screen would fail
        // here. QT_QPA_PLATFORM goes too, so that a platform chosen for running the tests is not
        // handed on to the command and does not hide such a failure.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        command.setProcessEnvironment(environment);
        const QString program = QStringLiteral(TILLBOOK_EXECUTABLE);
        // Going past "ulimit -f" normally kills a process with SIGXFSZ. The shell ignores that
        // signal, and an ignored signal stays ignored across exec, so the write returns an error
        // that the program can report. After the script, the first argument becomes $0, here the
        // program, and the others become "$@", so blanks within an argument survive. Because of
        // exec, the exit code is the program's own and not the shell's.
        if (fileLimitKb > 0)
            command.start(
                QStringLiteral("bash"),
                QStringList{"-c", QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileLimitKb), program}
                    + arguments);
        else
            command.start(program, arguments);
        Ran ran;
        // After 30 seconds without an end, ran keeps its -1 and empty texts, so the caller's
        // comparison fails and the test does not hang.
        if (command.waitForFinished(30000))
            ran = {command.exitCode(), QString::fromUtf8(command.readAllStandardOutput()),
                   QString::fromUtf8(command.readAllStandardError())};
        return ran;
    }
    // What the date-range dialog's report prints in one column, over the range it offers.
    QStringList printedByTheDialog(const char *column)
    {
        // Lays the report out through dialog.run(), without a preview, and keeps the texts of the
        // items named after the column, in printing order. The pages are used up while the dialog
        // still lives, because the dialog owns the query that holds the report's rows.
        CashFlowDatesDialog dialog;
        dialog.show();
        // QVERIFY cannot be used in a function that returns a value, so a failure comes back as a
        // text that no expected list holds and that explains itself in the comparison's output.
        if (!QTest::qWaitForWindowActive(&dialog))
            return {QStringLiteral("<the dialog did not show>")};
        QStringList texts;
        for (auto pages = dialog.run(); !pages->done();)
            for (const Report::Placed &p : pages->next().placed)
                if (p.name == QLatin1String(column))
                    texts << p.text;
        return texts;
    }
    // A file that cannot be opened gives a marker text, so that it is not mistaken for an empty
    // one.
    QString fileText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no file>");
    }

private slots:
    // Qt Test calls this before each test function and, where there is a _data function, before
    // each of its rows, so no row sees the entries or settings another row wrote to its book.
    void init()
    {
        // Scripted messages are recorded for Messages::shown() and the file questions are answered
        // from scriptFile(), so a test does not stop at a box waiting for a user.
        Messages::setScripted(true);
        // The dates that the dialogs offer, the graph's year and the date in a listing's file name
        // all follow this clock. With the real date, the expected texts below would hold on one
        // day only.
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        book = std::make_unique<TestBook>();
        entries();
        book->open();
    }
    void cleanup()
    {
        book.reset();
        Clock::reset();
    }

    // The last seven days at the first showing; afterwards what the user typed stays, after a
    // preview and after a refused date.
    void theDialogOffersTheLastSevenDaysThenKeepsWhatIsTyped()
    {
        CashFlowDatesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *from = dialog.findChild<DBDateEdit *>("fromDate");
        auto *to = dialog.findChild<DBDateEdit *>("toDate");
        QCOMPARE(from->text() + " " + to->text(), QStringLiteral("03/08/2026 03/15/2026"));
        QTest::keyClick(from, Qt::Key_Return); // Enter moves on and starts nothing
        QVERIFY(to->hasFocus());
        // The dialog itself may count as the active modal window, so it is allowed; a window other
        // than that would mean that Enter had started the report.
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dialog);

        // The digits are given without separators and the box puts the slashes in: 03012026 reads
        // back as 03/01/2026 below.
        from->setText(QStringLiteral("03012026"));
        QCOMPARE(printAndClose(dialog), 1);
        QVERIFY(Messages::shown().isEmpty());
        QTest::qWait(50); // the dialog is active again
        QCOMPARE(from->text(), QStringLiteral("03/01/2026"));
        // Month 13 and day 45 make no date. The box still formats the digits, and the message
        // quotes them in that form, as 13/45/2026.
        to->setText(QStringLiteral("13452026"));
        QCOMPARE(printAndClose(dialog), -1);
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("'13/45/2026' is not a valid date"));
        QTest::qWait(50);
        QCOMPARE(from->text() + " " + to->text(), QStringLiteral("03/01/2026 13/45/2026")); // to be put right
    }

    // An emptied box is refused in the same way as a wrong date. The message quotes the bare mask,
    // two slashes among blanks, because that is the box's text when no digit is in it.
    void aBoxThatIsNoDateIsRefused()
    {
        CashFlowDatesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.findChild<DBDateEdit *>("toDate")->setText(QString());
        QCOMPARE(printAndClose(dialog), -1); // no preview
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("'  /  /    ' is not a valid date"));
    }

    // The default range runs from 03/08 to 03/15, and the two entries expected lie exactly on its
    // ends. An end left out would drop Acme or Zeta, while a range one day too long would add
    // Late, which is dated 03/16.
    void bothEndsOfTheDefaultRangeArePrinted()
    {
        QCOMPARE(printedByTheDialog("Flx_Destinatario"), (QStringList{"Acme", "Zeta"}));
    }

    // One money account's entries with that account's balance (its opening balance counted), and
    // the heading says which; every account's with every opening balance counted.
    void theDialogReportsTheMoneyAccountChosen_data()
    {
        // The openings are 10 for the main account and 100 for Savings. All accounts start from
        // 110, so -40 gives 70 and -2 gives 68. The main account alone goes from 10 to -30, and
        // Savings alone from 100 to 98. Late, on 03/16, is outside the offered range in all three
        // rows.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("all") << "All money accounts" << QStringList{"Acme", "-40.00", "70.00", "Zeta", "-2.00", "68.00"};
        QTest::newRow("the first") << "Main account" << QStringList{"Main account", "Acme", "-40.00", "-30.00"};
        QTest::newRow("another") << "Savings (222)" << QStringList{"Savings (222)", "Zeta", "-2.00", "98.00"};
    }
    void theDialogReportsTheMoneyAccountChosen()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, printed);
        // Only entry 2 is moved to account number 222. The others were inserted without an account
        // number, and the report counts them to the main account.
        book->sql({QStringLiteral("UPDATE Savings SET Sav_SavingsAmount = 10"),
                   QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                  "VALUES (1001, 'Savings', '222', 100)"),
                   QStringLiteral("UPDATE Fluxo SET Flx_SavingsAccNr = '222' WHERE Flx_Codigo = 2")});
        CashFlowDatesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *list = dialog.findChild<QComboBox *>("moneyAccountList");
        QVERIFY(list);
        QCOMPARE(list->currentText(), QStringLiteral("All money accounts"));
        list->setCurrentText(account);
        // A list that cannot be edited ignores setCurrentText() when no item matches, so reading
        // the text back proves that the account is really offered.
        QCOMPARE(list->currentText(), account);
        QStringList texts;
        // Heading, vendor, amount and balance are collected in the order they are placed on the
        // page. The comparison therefore checks that each balance follows its own entry, and that
        // the account's name appears as a heading only when one account was chosen.
        for (auto pages = dialog.run(); !pages->done();)
            for (const Report::Placed &p : pages->next().placed)
                if (QStringList{"moneyAccount", "Flx_Destinatario", "Flx_Valor", "Flx_ValorPrevisto"}.contains(p.name))
                    texts << p.text;
        QCOMPARE(texts, printed);
    }

    void thePreviewSavesAPdf()
    {
        CashFlowDatesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ReportPreview preview(dialog.run(), QStringLiteral("Cash Flow"));
        // The chosen name has no ending on purpose: the saved file must turn up with .pdf added.
        const QString pdf = book->folder() + QStringLiteral("/saved");
        Messages::scriptFile(pdf);
        QTest::mouseClick(preview.findChild<QPushButton *>("savePdfButton"), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf + QStringLiteral(".pdf")));
        QVERIFY(!preview.findChild<QLabel *>("pageSheet")->pixmap().isNull());
        QCOMPARE(Messages::startFolder(), book->folder()); // the next file is chosen where this one went
    }

    // Reports > Month by Month offers this year, previews it on landscape pages and saves the
    // report's own CSV; a range that ends before it starts is refused, and nothing is previewed.
    void monthByMonthPreviewsThisYear()
    {
        MonthByMonthDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The offered range is the whole calendar year of the fixed clock, its coming months
        // included, and not the days up to today.
        QCOMPARE(dialog.findChild<DBDateEdit *>("fromDate")->text(), QStringLiteral("01/01/2026"));
        QCOMPARE(dialog.findChild<DBDateEdit *>("toDate")->text(), QStringLiteral("12/31/2026"));
        const QString file = book->folder() + QStringLiteral("/year.csv");
        QSize sheet;
        QString title;
        // The callback only gathers the title and the page's size, and presses Save; the
        // comparisons wait until the click has returned. A failing check inside a lambda would
        // leave just the lambda, with the preview still open. If no preview appears, the title
        // stays empty and the first comparison after the click fails.
        QTimer::singleShot(0, &dialog, [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            title = preview->windowTitle();
            sheet = preview->findChild<QLabel *>("pageSheet")->pixmap().size();
            Messages::scriptFile(file);
            QTest::mouseClick(preview->findChild<QPushButton *>("saveCsvButton"), Qt::LeftButton);
            preview->accept();
        });
        QTest::mouseClick(dialog.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Tillbook - Month by Month"));
        QVERIFY2(sheet.width() > sheet.height(), "a landscape page");
        QCOMPARE(QFileInfo(Messages::offeredFile()).fileName(), QStringLiteral("Month by Month 01-01-2026 to 12-31-2026.csv"));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Nine zeros stand for April to December. The March figure is -40 - 2 - 1 = -43.00, with
        // the entry of 03/16 counted, since the range is the whole year. arg() replaces both
        // places marked %1, so the Grocery line and the Total line get the same zeros.
        const QString zeros = QStringLiteral("0.00,").repeated(9);
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 QStringLiteral("Account,01/2026,02/2026,03/2026,04/2026,05/2026,06/2026,07/2026,08/2026,09/2026,10/2026,"
                                "11/2026,12/2026,Total\nGrocery,0.00,0.00,-43.00,%1-43.00\nTotal,0.00,0.00,-43.00,%1-43.00\n")
                     .arg(zeros));

        // Saving the CSV has left a message of its own; without clearing the list, value(0) would
        // be that message and not the refusal.
        Messages::clearShown();
        // Only the ending date moves, to a year before the starting date, which is still
        // 01/01/2026 from the dialog's first showing.
        dialog.findChild<DBDateEdit *>("toDate")->setText(QStringLiteral("12312025"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("The ending date 12/31/2025 is before the starting date 01/01/2026."));
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dialog);
    }

    // Save offers the report's name, with its range or today's date, in the folder last used, and
    // says where it saved; a file that cannot be written is said, and nothing is said saved.
    void saveOffersTheReportsNameAndSaysWhere_data()
    {
        // In the first row the chosen name lacks an ending and the saved one has it. In the last
        // row "gone" is a folder that does not exist, so the write must fail; an empty saved name
        // marks that case.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("ofARange"); // the cash-flow report of March, or the accounts' listing
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("chosen"); // under the book's folder
        QTest::addColumn<QString>("saved");  // the file written, with its ending; none: refused
        QTest::newRow("a range, as PDF") << "savePdfButton" << true << "Cash Flow 03-01-2026 to 03-31-2026.pdf"
                                         << "march"
                                         << "march.pdf";
        QTest::newRow("a range, as CSV") << "saveCsvButton" << true << "Cash Flow 03-01-2026 to 03-31-2026.csv"
                                         << "march.csv"
                                         << "march.csv";
        QTest::newRow("a listing") << "savePdfButton" << false << "Accounts 03-15-2026.pdf"
                                   << "accounts.pdf"
                                   << "accounts.pdf";
        QTest::newRow("a folder that is not there") << "saveCsvButton" << false << "Accounts 03-15-2026.csv"
                                                    << "gone/accounts.csv"
                                                    << "";
    }
    void saveOffersTheReportsNameAndSaysWhere()
    {
        QFETCH(QString, button);
        QFETCH(bool, ofARange);
        QFETCH(QString, offered);
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        // Read before saving, because a successful save moves the start folder to where the file
        // went, and the offered name has to be compared with the folder as it was when the
        // question came.
        const QString folder = Messages::startFolder();
        // Both ways of getting a preview share this step. The answer is scripted before the button
        // is pressed, since the button asks for the file at once.
        const auto save = [&](ReportPreview &preview) {
            Messages::scriptFile(book->folder() + QLatin1Char('/') + chosen);
            QTest::mouseClick(preview.findChild<QPushButton *>(button), Qt::LeftButton);
            preview.accept();
        };
        if (ofARange) {
            CashFlowDatesDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.findChild<DBDateEdit *>("fromDate")->setText(QStringLiteral("03012026"));
            dialog.findChild<DBDateEdit *>("toDate")->setText(QStringLiteral("03312026"));
            QTimer::singleShot(0, &dialog, [&] {
                if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget()))
                    save(*preview);
            });
            QTest::mouseClick(dialog.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        } else {
            // A listing has no range, so the offered name ends in the clock's date. The window's
            // title begins with "Tillbook - ", and the offered name "Accounts 03-15-2026" leaves
            // that out. The null image stands in for a logo, which plays no part in this test.
            ReportPreview preview(AccountsReport::layout(QImage()).run(bookData->accounts, Clock::now()),
                                  QStringLiteral("Tillbook - Accounts"));
            save(preview);
        }
        QCOMPARE(Messages::offeredFile(), QDir(folder).filePath(offered));
        // In the refused case this is the file that was asked for. It must not exist, and the
        // error must name it.
        const QString file = book->folder() + QLatin1Char('/') + (saved.isEmpty() ? chosen : saved);
        const bool written = !saved.isEmpty();
        QCOMPARE(QFile::exists(file), written);
        QVERIFY(!Messages::shown().isEmpty());
        // The last message is the one about the save, whatever may have been said earlier in the
        // test.
        const Messages::Shown said = Messages::shown().last();
        QCOMPARE(said.kind, written ? Messages::Shown::Information : Messages::Shown::Error);
        if (written)
            QCOMPARE(said.text, QStringLiteral("Saved to %1.").arg(file));
        else
            QVERIFY2(said.text.startsWith(QStringLiteral("The report cannot be written to %1: ").arg(file)),
                     qPrintable(said.text));
    }

    // Both kinds of transactions report need two dates and a pick. The kind travels as an int
    // because a test column of the enum's own type would have to be known to Qt's type system.
    void transactionsAskForDatesAndAPickEachTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("message");
        QTest::newRow("by account") << int(TransactionsReport::Kind::Account) << "accountList"
                                    << "Grocery"
                                    << "Select Initial and Final Dates and  Account! ";
        QTest::newRow("by vendor") << int(TransactionsReport::Kind::Vendor) << "vendorList"
                                   << "Acme"
                                   << "Select Initial and Final Dates and Vendor name! ";
    }
    void transactionsAskForDatesAndAPickEachTime()
    {
        QFETCH(int, kind);
        QFETCH(QString, listName);
        QFETCH(QString, pick);
        QFETCH(QString, message);
        TransactionsReportDialog dialog{TransactionsReport::Kind(kind)};
        dialog.show();
        auto *list = dialog.findChild<DBLookupComboBox *>(listName);
        QVERIFY(list);
        auto *search = dialog.findChild<QPushButton *>(kind == 0 ? "searchButton" : "searchButton");
        QCOMPARE(search->isVisible(), kind == 0); // the vendor's shows after a pick
        // findText() gives -1 for a name that is not listed, which would clear the pick; the
        // comparison of currentText() further down would then fail.
        list->setCurrentIndex(list->findText(pick));
        QVERIFY(search->isVisible());
        QTest::mouseClick(search, Qt::LeftButton); // no dates yet
        QCOMPARE(Messages::shown().value(0).text, message);
        QVERIFY(search->isVisible()); // the list still shows what it would search for
        QCOMPARE(list->currentText(), pick);
        // The pick made before the refusal is still in place, so adding the dates is enough for
        // the second click to go through.
        dialog.findChild<DBDateEdit *>("fromDate")->setText(QStringLiteral("03012026"));
        dialog.findChild<DBDateEdit *>("toDate")->setText(QStringLiteral("03312026"));
        int pages = -1;
        QTimer::singleShot(0, &dialog, [&] {
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                pages = preview->findChild<QLabel *>("pageLabel")->text().section(' ', 3).toInt();
                preview->accept();
            }
        });
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(pages, 1);
        // After a preview the dialog is back without a pick and with Search hidden, for both
        // kinds, so the next report has to start from a new choice. After the refusal above, both
        // were kept.
        QVERIFY(!search->isVisible());
        QCOMPARE(list->currentText(), QString());
    }

    // A long report shows at once and is laid out to its end in the background; Last waits for
    // the end. Closed, the report's rows are let go.
    void aLongReportPagesOnInThePreview()
    {
        // The 3000 entries at 60 to a page fill 50 pages, and the totals need one more: 51. They
        // are all dated 03/10, inside the offered range of 03/08 to 03/15, so no date has to be
        // typed.
        entriesOfOneDay(3000);
        CashFlowDatesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ReportPreview preview(dialog.run(), QStringLiteral("Cash Flow"));
        auto where = [&] { return preview.findChild<QLabel *>("pageLabel")->text(); };
        // Depending on the machine's speed the layout may be finished already, so either state is
        // accepted, but an unfinished one has to say so in its label.
        QVERIFY(preview.laidOut() || where().endsWith(QLatin1String("so far...")));
        // QTRY_VERIFY keeps the event loop turning while it waits, and this is what lets the
        // background layout go on.
        QTRY_VERIFY(preview.laidOut());
        QCOMPARE(where(), QStringLiteral("Page 1 of 51")); // 60 rows a page, the totals on the last
        const auto shown = [&] { return preview.findChild<QLabel *>("pageSheet")->pixmap().toImage(); };
        // A picture of the first page, kept to compare pixel by pixel once that page has been
        // dropped and laid out again.
        const QImage first = shown();
        QTest::mouseClick(preview.findChild<QPushButton *>("lastButton"), Qt::LeftButton);
        QCOMPARE(where(), QStringLiteral("Page 51 of 51"));
        // only the pages near the one shown are kept: the first comes back laid out again, the same
        QVERIFY2(preview.pagesKept() <= 24, qPrintable(QString::number(preview.pagesKept())));
        QTest::mouseClick(preview.findChild<QPushButton *>("firstButton"), Qt::LeftButton);
        QCOMPARE(where(), QStringLiteral("Page 1 of 51"));
        QCOMPARE(shown(), first);
        // saved, it is every page, laid out again as it is written
        const QString pdf = book->folder() + QStringLiteral("/long.pdf");
        Messages::scriptFile(pdf);
        QTest::mouseClick(preview.findChild<QPushButton *>("savePdfButton"), Qt::LeftButton);
        // pdfinfo counts the pages independently of the program. The pattern includes the line's
        // end, so that a count such as 510 does not pass for 51.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QByteArray said = info.readAllStandardOutput();
        QVERIFY2(QString::fromUtf8(said).contains(QRegularExpression(QStringLiteral("Pages: +51\\n"))), said.constData());

        // The same once more through the dialog's own preview, this time pressing Last as soon as
        // the preview is up, when the layout may be far from done. Part 1 of the label is the
        // number of the page shown, and it must already be 51 when the click returns.
        int pages = -1;
        QTimer::singleShot(0, &dialog, [&] {
            if (auto *shown = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                QTest::mouseClick(shown->findChild<QPushButton *>("lastButton"), Qt::LeftButton);
                pages = shown->findChild<QLabel *>("pageLabel")->text().section(' ', 1, 1).toInt();
                shown->accept();
            }
        });
        QTest::mouseClick(dialog.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(pages, 51);
        // The query object belongs to the dialog and is still there after the preview closes. It
        // must no longer be active, or it would go on holding its read of the book.
        QVERIFY(!dialog.findChild<Query *>(QStringLiteral("reportRows"))->isActive());
    }

    void thePreviewTurnsPagesAndZooms()
    {
        // 130 entries make pages of 60, 60 and 10 rows, and the totals still fit on the third.
        entriesOfOneDay(130);
        CashFlowDatesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ReportPreview preview(dialog.run(), QStringLiteral("Cash Flow"));
        preview.setWindowState(Qt::WindowNoState); // as where nothing maximizes it
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // the page opens as wide as the view it is shown in
        const QWidget *view = preview.findChild<QScrollArea *>()->viewport();
        // The size settles only after the window has been laid out, hence the retry. Eighty
        // percent of the view's width leaves room for a frame around the page.
        QTRY_VERIFY2(
            preview.findChild<QLabel *>("pageSheet")->width() > view->width() * 8 / 10,
            qPrintable(QStringLiteral("%1 in %2").arg(preview.findChild<QLabel *>("pageSheet")->width()).arg(view->width())));
        auto press = [&](const char *name) { QTest::mouseClick(preview.findChild<QPushButton *>(name), Qt::LeftButton); };
        auto where = [&] { return preview.findChild<QLabel *>("pageLabel")->text(); };
        QCOMPARE(where(), QStringLiteral("Page 1 of 3"));
        // Prior on the first page must change nothing. Further down, three presses of Next from
        // page 1 go to 2, to 3, and then stay at 3.
        press("priorButton");
        QCOMPARE(where(), QStringLiteral("Page 1 of 3"));
        press("nextButton");
        press("nextButton");
        press("nextButton");
        QCOMPARE(where(), QStringLiteral("Page 3 of 3"));
        press("firstButton");
        // pageIndex() counts from 0 while the label counts from 1, so the last of three pages has
        // index 2.
        QCOMPARE(preview.pageIndex(), 0);
        press("lastButton");
        QCOMPARE(preview.pageIndex(), 2);
        // Zooming multiplies the resolution now in use, so a page shown at 80 dpi would go to 100.
        // Page Width then has to return exactly to the value the preview opened with.
        const double pageWidth = preview.shownDpi();
        press("zoomInButton");
        QCOMPARE(preview.shownDpi(), pageWidth * 1.25); // from the size shown
        press("pageWidthButton");
        QCOMPARE(preview.shownDpi(), pageWidth);
    }

    // A slice per account with debit entries, its size the magnitude of the account's debits,
    // read again each time the window shows.
    void theGraphShowsTheExpensesPerAccount()
    {
        // After these statements Grocery has -40 - 2 = -42 and Rent has -1. The salary is a credit
        // and must not become a slice, and the debit with an empty text as its amount must neither
        // add to Rent nor break its sum.
        book->sql(
            {QStringLiteral("UPDATE Fluxo SET Flx_AccName = 'Grocery' WHERE Flx_Codigo < 3"),
             QStringLiteral("UPDATE Fluxo SET Flx_AccName = 'Rent', Flx_AccCodigo = 9 WHERE Flx_Codigo = 3"),
             QStringLiteral(
                 "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor, Flx_AccName) VALUES (4, '2026-03-01', 'C', 500, 'Salary')"),
             // an amount another program stored as empty text is no amount
             QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor, Flx_AccName, Flx_AccCodigo) "
                            "VALUES (6, '2026-03-03', 'D', '', 'Rent', 9)")});
        // Joins each legend text to the value of the slice at the same index, so that a legend in
        // another order than the slices shows up as a mismatch.
        auto slices = [](AccountTotalsGraph &graph) {
            QStringList out;
            for (int i = 0; i < graph.series()->count(); ++i)
                out << graph.legend().value(i) + QLatin1Char('=') + QString::number(graph.series()->slices()[i]->value());
            return out;
        };
        // Works the same figures out with a direct query, which is the check on the graph's own
        // arithmetic. Debits are stored negative, so the sums are negated: -42 becomes "Grocery:
        // (42.00)=42". The largest magnitude comes first, as the slices are expected to be.
        auto independent = [&] {
            QStringList out;
            for (const QString &row : book->rows("SELECT Flx_AccName, sum(Flx_Valor) FROM Fluxo WHERE Flx_DC = 'D' "
                                                 "GROUP BY Flx_AccCodigo, Flx_AccName ORDER BY abs(sum(Flx_Valor)) DESC"))
                out << QStringLiteral("%1: (%2)=%3")
                           .arg(row.section('|', 0, 0), QString::number(-row.section('|', 1).toDouble(), 'f', 2))
                           .arg(-row.section('|', 1).toDouble());
            return out;
        };
        {
            AccountTotalsGraph graph;
            graph.show();
            QCOMPARE(slices(graph), independent());
            // The fixed figures back up the query above: a mistake made alike in the graph and in
            // that query would pass the first comparison but not this one.
            QCOMPARE(slices(graph), (QStringList{"Grocery: (42.00)=42", "Rent: (1.00)=1"}));
            QVERIFY(!graph.findChild<QLabel *>("noExpensesLabel")->isVisible());
        }
        // Rent grows from 1 to 9 in the book alone. The second graph can show that only by reading
        // the entries again.
        book->sql(
            {QStringLiteral(
                 "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor, Flx_AccName) VALUES (5, '2026-03-02', 'D', -8, 'Rent')"),
             QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = 9 WHERE Flx_Codigo = 5")});
        {
            AccountTotalsGraph graph; // closed by its close box before: read again all the same
            graph.show();
            QCOMPARE(slices(graph), independent());
        }
        // The salary is left in the book, so the empty graph and its label depend on there being
        // no debits, not on an empty ledger.
        book->sql({QStringLiteral("DELETE FROM Fluxo WHERE Flx_DC = 'D'")});
        AccountTotalsGraph graph;
        graph.show();
        QVERIFY(graph.series()->slices().isEmpty());
        QVERIFY(graph.findChild<QLabel *>("noExpensesLabel")->isVisible());
    }

    // The graph sums the range and the money account chosen, this year and every money account
    // at first: an entry of the year before, one of a second money account, both ends of March.
    void theGraphTakesARangeAndAMoneyAccount_data()
    {
        // This year holds 40 + 2 + 1 = 43 for Grocery and 7 for Rent. The 100 of 12/31/2025 and
        // the 5 of 01/01/2027 lie one day outside it on either side. The range from 03/08 to 03/15
        // keeps 40 and 2, both on its end days.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("moneyAccount"); // its code; 0: all of them
        QTest::addColumn<QStringList>("legend");
        QTest::newRow("this year") << ""
                                   << "" << 0 << QStringList{"Grocery: (43.00)", "Rent: (7.00)"};
        QTest::newRow("the year before") << "01012025"
                                         << "12312025" << 0 << QStringList{"Grocery: (100.00)"};
        QTest::newRow("both ends of a range") << "03082026"
                                              << "03152026" << 0 << QStringList{"Grocery: (42.00)"};
        QTest::newRow("the first money account") << ""
                                                 << "" << 1 << QStringList{"Grocery: (43.00)"};
        QTest::newRow("the second money account") << ""
                                                  << "" << 2 << QStringList{"Rent: (7.00)"};
    }
    void theGraphTakesARangeAndAMoneyAccount()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, moneyAccount);
        QFETCH(QStringList, legend);
        // The UPDATE gives the three first entries the account name that the legend prints, which
        // entries() leaves unset. It runs before the insert, so the Rent entry keeps its own name.
        book->sql(
            {QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                            "VALUES (2, 'Savings', '222', 0)"),
             QStringLiteral("UPDATE Fluxo SET Flx_AccName = 'Grocery'"),
             QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor, Flx_AccCodigo, Flx_AccName, "
                            "Flx_SavingsAccNr) VALUES (20, '2025-12-31', 'D', -100, 2, 'Grocery', NULL), "
                            "(21, '2026-06-30', 'D', -7, 9, 'Rent', '222'), (22, '2027-01-01', 'D', -5, 2, 'Grocery', NULL)")});
        AccountTotalsGraph graph;
        graph.show();
        auto *fromDate = graph.findChild<DBDateEdit *>("fromDate");
        auto *toDate = graph.findChild<DBDateEdit *>("toDate");
        QCOMPARE(fromDate->text(), QStringLiteral("01/01/2026"));
        QCOMPARE(toDate->text(), QStringLiteral("12/31/2026"));
        // Empty dates leave the offered year in place. setText() does not send editingFinished as
        // leaving the box does, so the test sends it itself, and only when both dates are in.
        if (!from.isEmpty()) {
            fromDate->setText(from);
            toDate->setText(to);
            emit toDate->editingFinished();
        }
        auto *list = graph.findChild<QComboBox *>("moneyAccountList");
        QCOMPARE(list->itemText(0), QStringLiteral("All money accounts"));
        // Code 0 leaves the list at its first item, all money accounts. The items carry the
        // account's code as their data, so the choice does not depend on the order of the list.
        if (moneyAccount)
            list->setCurrentIndex(list->findData(qint64(moneyAccount)));
        QCOMPARE(graph.legend(), legend);
        QVERIFY(Messages::shown().isEmpty());
    }

    // Print asks the print dialog; the page says what the graph is, the company's name, the range
    // and the money account.
    void theGraphPrintsThroughThePrintDialogTitled()
    {
        book->sql({QStringLiteral("UPDATE Parametros SET Par_NomeCompany = 'Acme Household'")});
        // The name was changed by SQL behind the open book, so the company's record has to be read
        // again before the graph can print it.
        bookData->company.refresh();
        AccountTotalsGraph graph;
        graph.show();
        bool asked = false;
        // Rejecting the print dialog keeps the test from needing a printer. asked turns true only
        // if the modal window really is a print dialog, so a different window does not pass.
        QTimer::singleShot(0, &graph, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
        QTest::mouseClick(graph.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QVERIFY(asked);
        // The printed page is examined by a second way in, printOn() with a printer that writes a
        // PDF, because the dialog above was cancelled and printed nothing.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = book->folder() + QStringLiteral("/graph.pdf");
        printer.setOutputFileName(pdf);
        QVERIFY(graph.printOn(printer));
        QProcess text;
        // The "-" sends the extracted text to standard output, where the loop below looks for the
        // title, the company and the line with range and money account.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        const QString said = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"Totals by account", "Acme Household", "01/01/2026 to 12/31/2026, All money accounts"})
            QVERIFY2(said.contains(QString::fromLatin1(expected)), qPrintable(said));
    }

    // 32 accounts: the eleven largest have their own slices, the rest are one "Other" slice; the
    // legend, titled, names each with its amount; no text of the graph prints over another.
    void aGraphOfManyAccountsStaysReadable()
    {
        // Account i gets 1000 / (i * i): 1,000.00 for the first, 8.26 for the eleventh and 0.98
        // for the last. The order by size is therefore the order by number, and accounts 12 to 32,
        // which are 21, fall into "Other".
        QStringList statements{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM Fluxo")};
        for (int i = 1; i <= 32; ++i) // from 1,000.00 down to a few cents
            statements << QStringLiteral(
                              "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor, Flx_AccCodigo, Flx_AccName) "
                              "VALUES (%1, '2026-03-01', 'D', %2, %3, 'Account number %3')")
                              .arg(i + 10)
                              .arg(-1000.0 / (i * i), 0, 'f', 2)
                              .arg(i);
        statements << QStringLiteral("COMMIT");
        book->sql(statements);
        AccountTotalsGraph graph;
        // A fixed size, because whether two labels collide depends on the room they have.
        graph.resize(800, 600);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        const QStringList legend = graph.legend();
        QCOMPARE(legend.size(), 12);
        QCOMPARE(legend.first(), QStringLiteral("Account number 1: (1,000.00)"));
        QCOMPARE(legend[10], QStringLiteral("Account number 11: (8.26)"));
        // The remainder is summed from the rounded amounts as stored, not from the formula, so it
        // agrees with the legend to the cent. It is about 56, too small to need the thousands
        // comma that the legend puts into 1,000.00 and printf does not.
        const QString rest = book->rows("SELECT printf('%.2f', -sum(Flx_Valor)) FROM Fluxo WHERE Flx_AccCodigo > 11").value(0);
        QCOMPARE(legend.last(), QStringLiteral("Other (21 accounts): (%1)").arg(rest));
        // Twelve different colours for twelve slices. As the last one must be grey, this also
        // shows that none of the eleven accounts is drawn in the grey of "Other".
        QSet<QRgb> colours;
        for (QPieSlice *slice : graph.series()->slices())
            colours << slice->color().rgb();
        QCOMPARE(colours.size(), 12); // no two slices alike
        QCOMPARE(graph.series()->slices().last()->color(), QColor(Qt::gray));

        auto *view = graph.findChild<QChartView *>();
        QVERIFY(view);
        // Lets the layout work still waiting in the event queue finish before the positions of the
        // texts are read.
        QCoreApplication::processEvents();
        QList<QGraphicsItem *> texts;
        bool titled = false;
        // The chart draws its texts as either of two item classes, so both are tried. Hidden and
        // empty items take up no readable space and are left out. Each new text is compared with
        // those already collected, which covers each pair once.
        for (QGraphicsItem *item : view->scene()->items()) {
            auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
            auto *rich = dynamic_cast<QGraphicsTextItem *>(item);
            if (!item->isVisible() || (!text && !rich))
                continue;
            const QString said = text ? text->text() : rich->toPlainText();
            if (said.isEmpty())
                continue;
            titled = titled || said == QLatin1String("Accounts");
            for (QGraphicsItem *other : texts)
                QVERIFY2(!other->sceneBoundingRect().intersects(item->sceneBoundingRect()),
                         qPrintable(said + " over another text"));
            texts << item;
        }
        QVERIFY(titled);
        // At least 16 texts must have been found; with fewer, the overlap check above would have
        // passed for want of anything to compare.
        QVERIFY(texts.size() >= 12 + 1 + 3); // the legend, its title, the labelled slices

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(book->folder() + QStringLiteral("/graph.pdf"));
        QVERIFY(graph.printOn(printer));
        QVERIFY(QFile(book->folder() + QStringLiteral("/graph.pdf")).size() > 1000);
        // A folder that does not exist makes the printer unable to start, and printOn() has to
        // return that as false.
        QPrinter nowhere(QPrinter::HighResolution);
        nowhere.setOutputFormat(QPrinter::PdfFormat);
        nowhere.setOutputFileName(QStringLiteral("/nonexistent-folder/graph.pdf"));
        QVERIFY(!graph.printOn(nowhere));
    }

    // What the print dialog chose: all pages, a range (cut at the last page), the page shown;
    // last page first when asked.
    void thePrintDialogsChoiceIsPrinted_data()
    {
        // From and to count pages from 1, as the print dialog does, while the expected list counts
        // from 0. So 2 to 9 of three pages gives {1, 2}, and a reversed 1 to 2 gives {1, 0}.
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0 << false << QList<int>{0, 1, 2};
        QTest::newRow("page 2 alone") << int(QPrinter::PageRange) << 2 << 2 << false << QList<int>{1};
        QTest::newRow("2 to 9 of 3") << int(QPrinter::PageRange) << 2 << 9 << false << QList<int>{1, 2};
        QTest::newRow("the page shown") << int(QPrinter::CurrentPage) << 0 << 0 << false << QList<int>{2};
        QTest::newRow("all, reversed") << int(QPrinter::AllPages) << 0 << 0 << true << QList<int>{2, 1, 0};
        QTest::newRow("1 to 2, reversed") << int(QPrinter::PageRange) << 1 << 2 << true << QList<int>{1, 0};
    }
    void thePrintDialogsChoiceIsPrinted()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, reverse);
        QFETCH(QList<int>, printed);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrintRange(QPrinter::PrintRange(range));
        printer.setFromTo(from, to);
        printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        // The document has 3 pages and the one shown has index 2, which is why the row "the page
        // shown" expects {2}.
        QCOMPARE(Report::pagesChosen(printer, 3, 2), printed);

        // on paper: the pages chosen and no other, in that order
        QList<Report::Page> pages;
        // Each page carries one word with its own number, so the printed file tells which pages
        // came out and in what order.
        for (int i = 1; i <= 3; ++i) {
            Report::Placed mark;
            mark.text = QStringLiteral("Sheet%1").arg(i);
            mark.box = QRectF(20, 20, 50, 5);
            mark.font.points = 12;
            pages.append(Report::Page{{mark}});
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(book->folder() + QStringLiteral("/printed.pdf"));
        QVERIFY(Report::print(pages, printer, Report::pagesChosen(printer, 3, 2)));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        // pdftotext ends each page with a form feed, so splitting there gives one text per sheet,
        // in printing order. Entries that are just a line break are dropped, since they hold no
        // sheet's mark.
        QStringList sheets = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'), Qt::SkipEmptyParts);
        sheets.removeAll(QStringLiteral("\n"));
        QStringList expected;
        // Index 0 is the page marked Sheet1. As whole lists are compared, a page too many fails as
        // surely as a missing or misplaced one.
        for (int index : printed)
            expected << QStringLiteral("Sheet%1\n\n").arg(index + 1);
        QCOMPARE(sheets, expected);
    }

    // Every report, printed on Letter and on A4 paper or saved as a PDF, keeps each word within
    // its margins.
    void everyReportPrintsWithinItsMargins_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("saved"); // as a PDF file, not through a printer
        QTest::newRow("Letter") << int(QPageSize::Letter) << false;
        QTest::newRow("A4") << int(QPageSize::A4) << false;
        QTest::newRow("saved as PDF") << int(QPageSize::Letter) << true;
    }
    void everyReportPrintsWithinItsMargins()
    {
        QFETCH(int, paper);
        QFETCH(bool, saved);
        // Each text is longer than the space it is likely to get, and the amount is -99,999,999.99
        // in all three entries, so the total needs even more room. Short values would stay within
        // the margins however the columns were cut.
        book->sql(
            {QStringLiteral("UPDATE Parametros SET Par_NomeCompany = 'Café AVATAR Travel & Tours of Springfield LLC', "
                            "Par_Endereco = '1200 West Lincoln Memorial Parkway', Par_Cidade = 'Springfield', Par_UF = 'IL'"),
             QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'A vendor with a name far longer than its column can hold', "
                            "Flx_Documento = 'INV-2026-000000000123456789', Flx_Valor = -99999999.99"),
             QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Fone1, For_Contato) VALUES "
                            "(2, 'Wide Wholesale Warehouse Wonders of the Western World', '(555) 555-0199 ext. 12345', "
                            "'Maximilian Alexander Worthington-Smythe')")});
        BookData &data = *bookData;
        data.company.refresh();
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        CashFlowReport::select(query, data.ledger, QDate(2026, 1, 1), QDate(2026, 12, 31));
        // The cash-flow and the transactions reports read the same query. The list is filled in
        // the order written, so the first has finished its rows before the second starts on them.
        const QList<std::pair<QString, QList<Report::Page>>> reports{
            {"Cash Flow", CashFlowReport::layout("01/01/2026", "12/31/2026", Pictures::reportLogo())
                              .withLetterhead(data.letterhead())
                              .run(query, Clock::now())},
            {"Accounts",
             AccountsReport::layout(Pictures::reportLogo()).withLetterhead(data.letterhead()).run(data.accounts, Clock::now())},
            {"Vendors",
             VendorsReport::layout(Pictures::reportLogo()).withLetterhead(data.letterhead()).run(data.vendors, Clock::now())},
            {"Transactions",
             TransactionsReport::layout(TransactionsReport::Kind::Vendor, "01/01/2026", "12/31/2026",
                                        "Wide Wholesale Warehouse Wonders of the Western World", Pictures::reportLogo())
                 .withLetterhead(data.letterhead())
                 .run(query, Clock::now())},
            {"Quick Guide", QuickGuideWindow::printedGuide()}};
        for (const auto &[name, pages] : reports) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            printer.setOutputFileName(book->folder() + QStringLiteral("/margins.pdf"));
            QList<int> every;
            for (int i = 0; i < pages.size(); ++i)
                every << i;
            // The two ways of writing a PDF are separate functions, and the saved row tries the
            // one that uses no printer; there the printer object only lends its file name.
            QVERIFY(saved ? Report::writePdf(pages, printer.outputFileName()) : Report::print(pages, printer, every));
            QProcess boxes;
            // With -bbox, pdftotext writes each word with the corners of its box, in points
            // measured from the top left of the page.
            boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), printer.outputFileName(), QStringLiteral("-")});
            QVERIFY(boxes.waitForFinished(20000));
            const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
            const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
            const QRegularExpressionMatch size = page.match(html);
            QVERIFY(size.hasMatch());
            const double width = size.captured(1).toDouble();
            // the page shrinks to narrower paper: its margins shrink with it, centred across
            const double scale = std::min({1.0, width / (Report::kPaperWidth * 72 / 25.4),
                                           size.captured(2).toDouble() / (Report::kPaperHeight * 72 / 25.4)});
            // The report's measures are in millimetres and the boxes in points, so they are
            // multiplied by 72 / 25.4: a margin of 10 mm would be 28.35 points. Half a point is
            // allowed for rounding.
            const double margin = Report::kMargin * 72 / 25.4 * scale - 0.5;
            // What a shrunken page leaves free across the paper is split evenly between the two
            // sides, so the left margin starts this far in. It is 0 when the scaled page is as
            // wide as the paper.
            const double left = (width - Report::kPaperWidth * 72 / 25.4 * scale) / 2;
            // Down the paper nothing is centred: the page starts at the top edge, so its lower end
            // is simply its scaled height.
            const double bottom = Report::kPaperHeight * 72 / 25.4 * scale;
            // The captures are left, top, right, bottom and the word itself, in that order; the
            // checks below use them by number.
            const QRegularExpression word(
                QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
            int words = 0;
            for (const QRegularExpressionMatch &w : word.globalMatch(html)) {
                const QString where =
                    QStringLiteral("%1: '%2' at %3..%4 of %5").arg(name, w.captured(5), w.captured(1), w.captured(3)).arg(width);
                QVERIFY2(w.captured(1).toDouble() >= left + margin, qPrintable(where));
                QVERIFY2(w.captured(3).toDouble() <= width - left - margin, qPrintable(where));
                QVERIFY2(w.captured(2).toDouble() >= margin && w.captured(4).toDouble() <= bottom - margin, qPrintable(where));
                ++words;
            }
            // If no words were extracted, the loop would pass without checking anything. The count
            // makes sure that the report's text was really there to be measured.
            QVERIFY2(words > 20, qPrintable(name));
        }
    }

    void theLedgersPrintOpensTheDialog()
    {
        LedgerWindow ledger;
        ledger.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ledger));
        bool opened = false;
        // The dialog is looked for while the click is still held in its event loop, and it is
        // accepted so that the click can return.
        QTimer::singleShot(0, &ledger, [&] {
            opened = windowShown<CashFlowDatesDialog>() != nullptr;
            if (windowShown<CashFlowDatesDialog>())
                windowShown<CashFlowDatesDialog>()->accept();
        });
        QTest::mouseClick(ledger.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QVERIFY(opened);
    }

    // The command runs where there is no display at all.
    void theReportCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // A placeholder, because Qt Test runs the _data function before init(), when the book of
        // the coming row and its folder do not exist yet. The test puts the real path in.
        const QString pdf = QStringLiteral("%PDF%");
        QTest::newRow("cash flow") << QStringList{"report", "cashflow",   "--from", "03/01/2026",
                                                  "--to",   "03/31/2026", "--pdf",  pdf}
                                   << 0 << "";
        QTest::newRow("cash flow as CSV") << QStringList{"report", "cashflow",   "--from", "03/01/2026",
                                                         "--to",   "03/31/2026", "--csv",  pdf}
                                          << 0 << "";
        QTest::newRow("by account") << QStringList{"report",     "account",   "--from",  "03/01/2026", "--to",
                                                   "03/31/2026", "--account", "Grocery", "--csv",      pdf}
                                    << 0 << "";
        QTest::newRow("by vendor") << QStringList{"report",     "vendor",   "--from", "03/01/2026", "--to",
                                                  "03/31/2026", "--vendor", "Acme",   "--csv",      pdf}
                                   << 0 << "";
        QTest::newRow("accounts") << QStringList{"report", "accounts", "--csv", pdf} << 0 << "";
        QTest::newRow("vendors") << QStringList{"report", "vendors", "--pdf", pdf} << 0 << "";
        QTest::newRow("unknown account") << QStringList{"report",     "account",   "--from", "03/01/2026", "--to",
                                                        "03/31/2026", "--account", "Nope",   "--csv",      pdf}
                                         << 2 << "there is no account named 'Nope'";
        QTest::newRow("account without its name")
            << QStringList{"report", "account", "--from", "03/01/2026", "--to", "03/31/2026", "--csv", pdf} << 2
            << "needs --account NAME";
        QTest::newRow("unknown report") << QStringList{"report", "ledgers", "--pdf", pdf} << 2 << "unknown report 'ledgers'";
        QTest::newRow("bad date") << QStringList{"report", "cashflow", "--from", "13/45/2026", "--to", "03/31/2026", "--pdf", pdf}
                                  << 2 << "'13/45/2026' is not a valid date";
        QTest::newRow("no file") << QStringList{"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026"} << 2
                                 << "--pdf FILE or --csv FILE";
        QTest::newRow("a file that cannot be written")
            << QStringList{"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--pdf", "/nonexistent/x.pdf"} << 2
            << "cannot be written";
        QTest::newRow("an unknown option") << QStringList{"--bogus"} << 2 << "unknown argument '--bogus'";
        QTest::newRow("an option of another report")
            << QStringList{"report", "accounts", "--from", "junk", "--csv", pdf} << 2 << "the report accounts takes no --from";
        QTest::newRow("an extra word") << QStringList{"report", "cashflow", "extra", "--pdf", pdf} << 2
                                       << "unexpected argument 'extra'";
        QTest::newRow("a PDF that cannot be written")
            << QStringList{"report", "vendors", "--pdf", "/nonexistent/x.pdf"} << 2 << "cannot be written";
        QTest::newRow("help of the command") << QStringList{"report", "--help"} << 0 << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "";
    }
    void theReportCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // The same path serves for --csv. The option decides the format and not the file's ending,
        // as the check of the first CSV line shows.
        const QString pdf = book->folder() + QStringLiteral("/cashflow.pdf");
        arguments.replaceInStrings(QStringLiteral("%PDF%"), pdf);
        const Ran command = tillbook(arguments);
        QCOMPARE(command.exitCode, exitCode);
        // For the rows that succeed the expected text is empty, and every string contains the
        // empty one, so this line tests only the refusals.
        QVERIFY2(command.errors.contains(says), qPrintable(command.errors));
        const bool csv = arguments.contains(QStringLiteral("--csv"));
        if (exitCode == 0 && csv) {
            QFile written(pdf);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString rows = QString::fromUtf8(written.readAll());
            // The accounts' listing has columns of its own, while the other CSV rows here list
            // entries, which start with their date. The vendors' listing is tried as PDF only, so
            // it does not come this way.
            const QString first =
                arguments[1] == QLatin1String("accounts") ? QStringLiteral("#,Description,P/R") : QStringLiteral("Date,Vendor,");
            QVERIFY2(rows.startsWith(first), qPrintable(rows));
            if (arguments[1] != QLatin1String("accounts"))
                QVERIFY2(rows.contains(QStringLiteral("Acme")), qPrintable(rows));
        }
        // value(1) gives an empty text when there is just one argument, as with --help, where
        // arguments[1] would be out of range.
        if (arguments.value(1) == QLatin1String("cashflow") && exitCode == 0 && !csv) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(20000));
            const QString said = QString::fromUtf8(text.readAllStandardOutput());
            // The range is the whole of March, so Late on 03/16 must be printed here, although the
            // dialog's default range leaves it out.
            QVERIFY2(said.contains(QStringLiteral("Late")) && said.contains(QStringLiteral("Acme")), qPrintable(said));
        }
        if (arguments.contains(QStringLiteral("--help")))
            QVERIFY(command.output.contains(
                QStringLiteral("tillbook report account --from MM/dd/yyyy --to MM/dd/yyyy --account NAME")));
    }

    // Each amount keeps its sign (a debit is stored negative) and the total is their signed sum.
    void theTransactionReportsKeepTheSigns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("by account") << QStringList{"--account", "Grocery"};
        QTest::newRow("by vendor") << QStringList{"--vendor", "Acme"};
    }
    void theTransactionReportsKeepTheSigns()
    {
        QFETCH(QStringList, arguments);
        // The usual entries are all debits and could not show a lost sign. These two can: 100.00
        // and -30.00 must total 70.00, where dropping the sign would give 130.00.
        book->sql({QStringLiteral("DELETE FROM Fluxo"),
                   QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_Credito, Flx_Debito, "
                                  "Flx_AccCodigo, Flx_DestinatarioCodigo, Flx_Destinatario) VALUES "
                                  "(1, '2026-03-02', '03', 'C', 100, 100, NULL, 2, 1, 'Acme'), "
                                  "(2, '2026-03-09', '03', 'D', -30, NULL, -30, 2, 1, 'Acme')")});
        const QString csv = book->folder() + QStringLiteral("/transactions.csv");
        // Cutting the two dashes off the option leaves the report's name: --account becomes
        // account and --vendor becomes vendor.
        const QString kind = arguments.first().mid(2);
        const Ran command =
            tillbook(QStringList{"report", kind, "--from", "03/01/2026", "--to", "03/31/2026", "--csv", csv} + arguments);
        QVERIFY2(command.exitCode == 0, qPrintable(command.errors));
        QCOMPARE(fileText(csv), QStringLiteral("Date,Vendor,Amount,Paid Date,Invoice #,Notes\n"
                                               "03/02/2026,Acme,100.00,,,\n"
                                               "03/09/2026,Acme,-30.00,,,\n"
                                               "Total,70.00\n"));
    }

    // A balance update cut short, or another program, may leave any balance in the book: the
    // window's report and the command's print the running sum all the same.
    void balancesAreRunningSumsWhateverIsStored()
    {
        // With no balance stored at all, the dialog still has to print -40.00 and then -40 - 2 =
        // -42.00. Late is outside its default range.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_ValorPrevisto = NULL")});
        QCOMPARE(printedByTheDialog("Flx_ValorPrevisto"), (QStringList{"-40.00", "-42.00"}));

        // A stored 0 is a wrong value rather than a missing one, and it must not be printed
        // either. The command covers all of March, so the third balance is -42 - 1 = -43.00.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_ValorPrevisto = 0")});
        const QString csv = book->folder() + QStringLiteral("/cashflow.csv");
        const Ran command = tillbook({"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--csv", csv});
        QVERIFY2(command.exitCode == 0, qPrintable(command.errors));
        QCOMPARE(
            fileText(csv).split('\n').mid(1, 3),
            (QStringList{"03/08/2026,Acme,-40.00,-40.00,,", "03/15/2026,Zeta,-2.00,-42.00,,", "03/16/2026,Late,-1.00,-43.00,,"}));
    }

    // A report that cannot be written whole (here the disk takes no more) leaves the file it
    // was to replace as it was, and nothing beside it.
    void aFailedWriteLeavesTheEarlierFileWhole_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("PDF") << "pdf";
        QTest::newRow("CSV") << "csv";
    }
    void aFailedWriteLeavesTheEarlierFileWhole()
    {
        QFETCH(QString, format);
        // The 390 entries make the report larger than the 16 KB allowed below. Their codes start
        // at 10, clear of the three written by entries().
        QStringList many{QStringLiteral("BEGIN")};
        for (int i = 10; i < 400; ++i)
            many << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor, Flx_Destinatario) "
                                   "VALUES (%1, '2026-03-10', 1, 'A vendor with a long name %1')")
                        .arg(i);
        // The counter of entry codes is set to the highest code inserted, 399, in the same
        // transaction as the entries.
        many << QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 399") << QStringLiteral("COMMIT");
        book->sql(many);
        const QString file = book->folder() + QStringLiteral("/report.") + format;
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // Known contents, so that a file that was emptied, cut short or replaced by the failed run
        // can be told from one left alone.
        earlier.write("the earlier report");
        earlier.close();
        const Ran command =
            tillbook({"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--" + format, file}, 16);
        QCOMPARE(command.exitCode, 2);
        QVERIFY2(command.errors.contains(QStringLiteral("cannot be written")), qPrintable(command.errors));
        QCOMPARE(fileText(file), QStringLiteral("the earlier report"));
        // The pattern also matches a name with something added after the ending, so a part-written
        // copy left under such a name would make the list longer than one.
        QCOMPARE(QDir(book->folder()).entryList({QStringLiteral("report.*")}, QDir::Files), QStringList{"report." + format});
        // The same command without the limit must succeed, which rules out a failure caused by the
        // arguments or the book.
        QCOMPARE(tillbook({"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--" + format, file}).exitCode, 0);
        QVERIFY(QFile(file).size() > 16 * 1024); // beyond the limit: the limit was what failed
    }
};

// Creates the QApplication that the windows need before the tests run. The class is declared in a
// .cpp file, so the code that moc generates for it has to be included after it.
QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"
