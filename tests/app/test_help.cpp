// The About window, the Quick Guide with its printout, and the help windows.
#include "TestBook.h"
#include "ui/windows/AboutWindow.h"
#include "ui/windows/QuickGuideWindow.h"
#include "ui/windows/HelpWindows.h"
#include "app/MainWindow.h"
#include "core/Version.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/AccountsWindow.h"
#include "ui/windows/VendorsWindow.h"
#include "ui/windows/UsersWindow.h"
#include "print/Painter.h"
#include "ui/controls/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

// The windows under test open modally and hold up the code that opened them, so opened() arranges
// beforehand for a timer to look at the dialog and close it.
class TestHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // What opens modally while `open` runs: its object name and heading; it is closed at once.
    QString opened(const std::function<void()> &open, QWidget *context)
    {
        // This value comes back when no modal dialog appeared, so the comparison fails with a
        // readable text.
        QString seen = QStringLiteral("<nothing>");
        // The timer is set before open() is called, because open() does not return while the
        // dialog is up. The dialog's own event loop then fires it. With the context given, the
        // call is dropped if that widget is destroyed first.
        QTimer::singleShot(0, context, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                const auto *heading = dialog->findChild<QLabel *>("headerTitle");
                // The result reads name, bar, heading, such as "vendorsHelp|Vendors". Without a
                // heading label the part after the bar is empty, as the About row expects.
                seen = dialog->objectName() + QLatin1Char('|') + (heading ? heading->text() : QString());
                if (auto *help = qobject_cast<HelpWindow *>(dialog))
                    QVERIFY2(!help->text().trimmed().isEmpty(), qPrintable(seen));
                // Rejecting the dialog ends its event loop, which lets open() below return.
                dialog->reject();
            }
        });
        open();
        return seen;
    }

private slots:
    void init()
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        // The transaction is there before the book opens, so the ledger window has a record to
        // show.
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (1, '2026-03-01', -5)")});
        book->open();
    }
    void cleanup() { book.reset(); }

    void everyHelpCommandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        // The second column is in the form opened() builds, object name and heading joined by a
        // bar.
        QTest::newRow("Quick Guide") << "quickGuideCommand"
                                     << "quickGuideWindow|Quick Guide to Start Using Tillbook";
        QTest::newRow("Accounts") << "accountsHelpCommand"
                                  << "accountsHelp|Accounts";
        QTest::newRow("Tillbook") << "programHelpCommand"
                                  << "programHelp|Tillbook";
        QTest::newRow("System Users") << "usersHelpCommand"
                                      << "usersHelp|Users";
        QTest::newRow("Vendors") << "vendorsHelpCommand"
                                 << "vendorsHelp|Vendors";
        QTest::newRow("About") << "aboutCommand"
                               << "aboutWindow|";
    }
    void everyHelpCommandOpensItsWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        MainWindow principal;
        QCOMPARE(opened([&] { principal.command(command)->trigger(); }, &principal), window);
    }

    void everyHelpButtonOpensItsWindow()
    {
        {
            // Each window has a block of its own, so it is destroyed before the next one is made.
            AccountsWindow accounts;
            QCOMPARE(opened([&] { accounts.findChild<QPushButton *>("helpButton")->click(); }, &accounts),
                     QStringLiteral("accountsHelp|Accounts"));
        }
        {
            VendorsWindow vendors;
            QCOMPARE(opened([&] { vendors.findChild<QPushButton *>("helpButton")->click(); }, &vendors),
                     QStringLiteral("vendorsHelp|Vendors"));
        }
        {
            UsersWindow users;
            QCOMPARE(opened([&] { users.findChild<QPushButton *>("helpButton")->click(); }, &users),
                     QStringLiteral("usersHelp|Users"));
        }
        LedgerWindow ledger;
        ledger.show();
        QCOMPARE(opened([&] { ledger.findChild<QPushButton *>("helpButton")->click(); }, &ledger),
                 QStringLiteral("programHelp|Tillbook"));
        // the copy dialog's Help, from inside the copy dialog
        QString fromCopy;
        // Two modal dialogs are nested here. This timer fires inside the copy dialog's event loop
        // and calls opened(), whose own timer fires inside the help window's loop. Help is closed
        // first, then the copy dialog, and after that the click on copyButton returns.
        QTimer::singleShot(0, &ledger, [&] {
            auto *copy = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(copy);
            fromCopy = opened([&] { copy->findChild<QPushButton *>("helpButton")->click(); }, copy);
            copy->reject();
        });
        ledger.findChild<QPushButton *>("copyButton")->click();
        // fromCopy is still empty if the copy dialog never opened, so that case fails here too.
        QCOMPARE(fromCopy, QStringLiteral("copyHelp|Copy Transaction"));
    }

    void aboutAndHelpVersionAgree()
    {
        MainWindow principal;
        principal.show();
        AboutWindow about;
        QCOMPARE(about.findChild<QLabel *>("versionLabel")->text(), principal.command("versionCommand")->text());
        QCOMPARE(about.lines().size(), 8);
        QCOMPARE(about.lines().first(), QStringLiteral("Tillbook "));
        // The last line is a rule of exactly 82 dashes.
        QCOMPARE(about.lines().last(), QString(82, QLatin1Char('-')));
    }

    void thePrintedGuideHasItsHeaderAndFooterOnEveryPage()
    {
        const QList<Report::Page> pages = QuickGuideWindow::printedGuide();
        // Without this, an empty guide would reach the checks of each page with nothing to check.
        QVERIFY(!pages.isEmpty());
        const QString pdf = book->folder() + QStringLiteral("/guide.pdf");
        QVERIFY(Report::writePdf(pages, pdf));
        QProcess text;
        // pdftotext has to be installed and on the path; the dash sends its text to standard
        // output. The wait below fails if it cannot start or needs more than 20 seconds.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        // pdftotext ends each page with a form feed, so the split leaves an empty last part, which
        // is dropped to keep the count equal to the pages.
        const QStringList perPage = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'), Qt::SkipEmptyParts);
        QCOMPARE(perPage.size(), pages.size());
        for (const QString &page : perPage) {
            // The two texts differ just in their capitals, and contains() minds case, so the page
            // must carry both and neither can stand in for the other.
            QVERIFY(page.contains(QStringLiteral("Quick Guide to Start Using Tillbook")));
            QVERIFY(page.contains(QStringLiteral("Quick guide to start using Tillbook")));
        }
        // The pages are joined because it does not matter on which page a step falls.
        const QString all = perPage.join(QString());
        for (const char *step : {"1. Log in", "admin", "8. To log in as another user", "Help > Quick Guide"})
            QVERIFY2(all.contains(QString::fromLatin1(step)), step);
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
