// The main window: its commands at start, the first start, the exit path and opening windows.
#include "WindowShown.h"
#include "TestBook.h"
#include "app/MainWindow.h"
#include "core/Version.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/RunningBalance.h"
#include "core/Transfers.h"
#include "ui/windows/QuickGuideWindow.h"
#include "ui/windows/BackupWindow.h"
#include "ui/windows/HomeSummary.h"
#include "ui/windows/MarkPaidDialog.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/controls/Messages.h"

#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QLabel>
#include <QPushButton>

namespace {
// Compared whole with the text the window asks, so any change of wording there has to be made here
// too. exitPath also uses it to work out when the backup window must open.
const QString kReminder =
    QStringLiteral("Your last Database Backup has more than 7 days. Click YES to Backup Now or NO to close the Application ?");
const QString kConfirmation = QStringLiteral("Would you like to exit application?");
}

// Each test, and each row of a test's data, runs against its own book and main window: Qt Test
// calls init() before it and cleanup() after it. Tests change rows through book->sql(), act on the
// window by name, then compare the widgets, the stored rows and the messages recorded by Messages.
// What opens modally holds up the call that opened it, so the code that looks at it and closes it
// is queued on a timer beforehand.
class TestPrincipal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    // Declared after the book so that it is destroyed before it, the same order cleanup() keeps.
    std::unique_ptr<MainWindow> window;

private slots:
    // Scripting goes on first, so that a question asked later is recorded and answered by the
    // test. Par_FirstTime is set to 1 to keep the quick guide from opening when a test shows the
    // window; theFirstStartOpensTheQuickGuideOnce undoes this for itself. The window is built
    // before the book is opened.
    void init()
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        book->sql({QStringLiteral("UPDATE Parametros SET Par_FirstTime = 1")});
        window = std::make_unique<MainWindow>();
        book->open();
    }
    // The window goes before the book it shows. The clock is put back because the exit tests set
    // it to days in March 2026, and the next test would otherwise work out its dates from there.
    void cleanup()
    {
        window.reset();
        book.reset();
        Clock::reset();
    }

    // An overdue payable (code 1), one due in three days (2), and a paid one (3).
    void dueEntries()
    {
        // The dates are counted from Clock, the same source the tests use for the expected balance
        // and paid dates, and not from SQL's own 'now'.
        const QString today = Clock::today().toString(Qt::ISODate);
        // The balance on today takes entries 1 and 3: -40.50 - 7.00 = -47.50. Entry 2, -12.00, is
        // due only in three days and stays out. Several tests rely on these amounts, so a change
        // here moves their expected texts.
        book->sql(
            {QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Mes, Flx_DC, Flx_Valor, Flx_Debito, "
                            "Flx_Destinatario, Flx_AccName) VALUES "
                            "(1, date('%1', '-2 days'), NULL, '01', 'D', -40.5, -40.5, 'Acme', 'Grocery'), "
                            "(2, date('%1', '+3 days'), NULL, '01', 'D', -12, -12, 'Bolt', 'Grocery'), "
                            "(3, date('%1', '-5 days'), '%1', '01', 'D', -7, -7, 'Cole', 'Grocery')")
                 .arg(today)});
        // The rows went in by plain SQL, which leaves the running balances unset, so this has to
        // follow the insert and come before the window reads them.
        RunningBalance(book->open().ledger).recomputeAll(); // as the program keeps them
    }
    // Walks headings and entries alike and compares the entry code kept in the first column's user
    // data. A line without a code reads as 0, which no test entry uses. Null means the entry is
    // not listed, and tests use that as the sign that it was paid; they look a line up again after
    // each action instead of keeping the pointer.
    QTreeWidgetItem *lineOf(qint64 code)
    {
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("dueTree"));
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == code)
                return *it;
        return nullptr;
    }

    // A login that may see the ledger finds the summary in the logo's place; any other, nothing.
    void theSummaryIsForALoginThatMaySeeTheLedger_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << 9 << true;
        QTest::newRow("level 2") << 2 << true;
        QTest::newRow("no login yet") << 0 << false;
    }
    // The summary and the logo share one place, so exactly one of them is visible for each level.
    void theSummaryIsForALoginThatMaySeeTheLedger()
    {
        QFETCH(int, level);
        QFETCH(bool, shown);
        dueEntries();
        // A child widget counts as visible only once its window is shown, so without this the
        // summary would read as hidden at every level.
        window->show();
        window->applyAccessLevel(level);
        QCOMPARE(window->findChild<HomeSummary *>()->isVisible(), shown);
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("logoImage"))->isVisible(), !shown);
        if (shown) {
            QVERIFY(lineOf(1) && lineOf(2));
            QVERIFY(!lineOf(3)); // paid
            // Only the end is compared, because the text before it carries the date: -40.50 and
            // -7.00 are counted, the -12.00 due in three days is not.
            QVERIFY(window->findChild<QLabel *>(QStringLiteral("balanceLabel"))->text().endsWith(QStringLiteral("-47.50")));
        }
    }

    // With several money accounts the balance is that of them all, each account's beneath it (a
    // closed one with nothing in it left out); with one, its balance alone. A transfer between them
    // is no money in or out.
    void theSummaryShowsEachMoneyAccount_data()
    {
        // The balance column starts with its own punctuation because it is joined directly to the
        // date: "Balance on 01/15/2026" and ": -47.50" make one text. An account line is name,
        // number and balance joined by bars; the main account has no number, hence the two bars
        // together.
        QTest::addColumn<bool>("several");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("one account") << false << QStringLiteral(": -47.50") << QStringList{};
        // -47.50 due by today, 100.00 moved from the first account to Savings, openings 1,000.00 and 20.00
        QTest::newRow("three accounts") << true << QStringLiteral(", all money accounts: 972.50")
                                        << QStringList{"Main account||-147.50", "Savings|222|1,100.00", "Cash|333|20.00"};
    }
    void theSummaryShowsEachMoneyAccount()
    {
        QFETCH(bool, several);
        QFETCH(QString, balance);
        QFETCH(QStringList, accounts);
        dueEntries();
        if (several) {
            // The codes start at 2 because the book already has its main account. Account 4 is the
            // closed one with nothing in it, so three lines are expected from four accounts.
            book->sql({QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                      "VALUES (2, 'Savings', '222', 1000), (3, 'Cash', '333', 20), (4, 'Old card', '444', 0)"),
                       QStringLiteral("INSERT INTO tillbook_money_accounts VALUES (4, 'Card', 1)")});
            const QList<MoneyAccount> all = MoneyAccounts::all(bookData->connection.handle());
            // Moves 10,000 cents, 100.00, from the main account to Savings. Main goes from -47.50
            // to -147.50 and Savings from 1,000.00 to 1,100.00; with Cash at 20.00 the total is
            // 972.50, the same as without the transfer.
            Transfers::make(bookData->connection, {all[0], all[1], Clock::today(), Money::fromCents(10000), {}});
        }
        window->show();
        window->applyAccessLevel(9);
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("balanceLabel"))->text(),
                 QStringLiteral("Balance on %1%2").arg(Clock::today().toString(QStringLiteral("MM/dd/yyyy")), balance));
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("moneyAccountTree"));
        QVERIFY(tree);
        // With a single account the list still exists but is hidden, and the comparison of lines
        // below also requires it to be empty.
        QCOMPARE(tree->isVisible(), several);
        QStringList lines;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            lines << QStringList{tree->topLevelItem(i)->text(0), tree->topLevelItem(i)->text(1), tree->topLevelItem(i)->text(2)}
                         .join(QLatin1Char('|'));
        QCOMPARE(lines, accounts);
        // Had the transfer been counted, its 100.00 would stand here as money in. The amount out
        // is not compared: the entries dated two and five days back fall in this month or the
        // last, depending on the day the test runs.
        const QString month = window->findChild<QLabel *>(QStringLiteral("monthLabel"))->text();
        QVERIFY2(month.startsWith(QStringLiteral("This month: in 0.00,")), qPrintable(month)); // nothing came in
    }

    // A long account name leaves room for every number and balance, whole, beside it.
    void aLongAccountNameLeavesTheNumbersWhole()
    {
        book->sql({QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                  "VALUES (2, 'Joint checking account at the Credit Union of Springfield, main branch', "
                                  "'DE89 3704 0044 0532 0130 00', 1234567.89), (3, 'Card', '4111-1111', 0)")});
        window->show();
        window->applyAccessLevel(9);
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("moneyAccountTree"));
        QVERIFY(tree && tree->isVisible());
        // The widths are added up and held against the viewport, because a list could also give
        // the numbers their room by pushing the last column out of sight behind a scroll bar.
        int shownWidth = 0;
        for (int column = 0; column < tree->columnCount(); ++column)
            shownWidth += tree->columnWidth(column);
        QVERIFY2(shownWidth <= tree->viewport()->width(), "the columns run past the list's edge");
        // Only the number and the balance must have at least the width their text asks for. The
        // name in column 0 may be shortened, and its tool tip then gives it in full.
        for (int column : {1, 2})
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                const QModelIndex index = tree->model()->index(i, column);
                QVERIFY2(tree->visualRect(index).width() >= tree->sizeHintForIndex(index).width(),
                         qPrintable(index.data().toString() + QStringLiteral(" is cut")));
            }
        QCOMPARE(tree->topLevelItem(1)->toolTip(0), tree->topLevelItem(1)->text(0)); // the name whole, when it is cut
    }

    // More accounts than the list shows at once: the keys reach the list and bring the last into view.
    void theKeysScrollALongListOfAccounts()
    {
        // Codes 2 to 8 make seven accounts, eight with the main one. Each %1 in the pattern takes
        // the same code, so account 2 is named "Account 2", numbered "N-2" and opens with 2.
        QStringList accounts;
        for (int code = 2; code <= 8; ++code)
            accounts << QStringLiteral("(%1, 'Account %1', 'N-%1', %1)").arg(code);
        book->sql({QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                  "VALUES %1")
                       .arg(accounts.join(QLatin1Char(',')))});
        window->show();
        window->applyAccessLevel(9);
        // Keyboard focus exists only in an active window; before that focusWidget() may be null
        // and the key below would have nowhere to go.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("moneyAccountTree"));
        QTreeWidgetItem *last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        // Makes sure there is something to scroll. If the list grew tall enough for all eight
        // lines, the check after End would pass without the key having done anything.
        QVERIFY(last && tree->visualItemRect(last).bottom() > tree->viewport()->height()); // out of view at first
        window->findChild<QTreeWidget *>(QStringLiteral("dueTree"))->setFocus();
        // Shift+Tab from the due list must land on the account list, so this also fixes the tab
        // order: the accounts come directly before the due entries.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), tree);
        QTest::keyClick(tree, Qt::Key_End);
        QVERIFY(tree->visualItemRect(last).bottom() <= tree->viewport()->height());
    }

    // Mark Paid asks the paid date, today unless another is typed, for every line chosen (Ctrl or
    // Shift); an entry another program paid meanwhile keeps its date, and that is said. Cancel
    // changes nothing.
    void markPaidPaysTheChosenEntriesOnTheDateAsked_data()
    {
        QTest::addColumn<QList<qint64>>("chosen");
        QTest::addColumn<QString>("typed"); // "cancel", "paid meanwhile", a date, or empty: today as offered
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("paid");  // entries 1 and 2; "today"
        QTest::addColumn<bool>("headingFirst"); // the line of the first one's heading chosen before the lines
        const QString one = QStringLiteral("Mark the entry of Acme due %1, -40.50, as paid on:")
                                .arg(Clock::today().addDays(-2).toString(QStringLiteral("MM/dd/yyyy")));
        QTest::newRow("one, today") << QList<qint64>{1} << "" << one << QStringList{"today", ""} << false;
        // A chosen heading is not an entry: the question must still name the single entry of Acme
        // and not speak of two.
        QTest::newRow("one, its heading too") << QList<qint64>{1} << "" << one << QStringList{"today", ""} << true;
        // The date is typed as bare digits in the order month, day, year: 01152026 is stored as
        // 2026-01-15 for both entries.
        QTest::newRow("two, another day") << QList<qint64>{1, 2} << "01152026"
                                          << "Mark 2 entries as paid on:" << QStringList{"2026-01-15", "2026-01-15"} << false;
        // Both entries are chosen and counted in the question, but entry 2 gets its date from
        // elsewhere while the dialog is open. It must keep 2026-01-01, and only entry 1 takes
        // today's.
        QTest::newRow("one paid meanwhile") << QList<qint64>{1, 2} << "paid meanwhile"
                                            << "Mark 2 entries as paid on:" << QStringList{"today", "2026-01-01"} << false;
        QTest::newRow("cancelled") << QList<qint64>{1, 2} << "cancel"
                                   << "Mark 2 entries as paid on:" << QStringList{"", ""} << false;
    }
    void markPaidPaysTheChosenEntriesOnTheDateAsked()
    {
        QFETCH(QList<qint64>, chosen);
        QFETCH(QString, typed);
        QFETCH(QStringList, paid);
        dueEntries();
        window->show();
        window->applyAccessLevel(9);
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("dueTree"));
        // Making a line current can replace the selection, so this comes first and the heading and
        // the other lines are added to it afterwards.
        tree->setCurrentItem(lineOf(chosen.first()));
        QFETCH(bool, headingFirst);
        if (headingFirst)
            lineOf(chosen.first())->parent()->setSelected(true);
        for (qint64 code : chosen)
            lineOf(code)->setSelected(true);
        QString question;
        // The click further down does not return while the dialog is open. This call is queued
        // before it and runs inside the dialog's own event loop, the one moment when the dialog
        // can be read and answered.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<MarkPaidDialog>();
            QVERIFY(dialog);
            // A failed check returns only from this lambda, not from the test. Without the guard
            // the dialog would then stay open and the click below would never return.
            auto closed = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            question = dialog->findChild<QLabel *>(QStringLiteral("questionLabel"))->text();
            auto *date = dialog->findChild<DBDateEdit *>(QStringLiteral("paidDateBox"));
            QCOMPARE(date->date(), Clock::today());
            // Returning here leaves the guard in force, and its reject() is the Cancel this row is
            // about.
            if (typed == QLatin1String("cancel"))
                return;
            // Written straight to the database while the dialog waits, after the summary listed
            // entry 2 as unpaid. Marking must therefore look at the stored row again and not trust
            // the list.
            if (typed == QLatin1String("paid meanwhile"))
                book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2026-01-01' WHERE Flx_Codigo = 2")});
            else if (!typed.isEmpty())
                QTest::keyClicks(date, typed);
            // Dismissed before the click, since the guard would otherwise call reject() on a
            // dialog that OK has already accepted.
            closed.dismiss(); // OK closes it
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("markPaidButton")), Qt::LeftButton);
        QTEST(question, "question");
        // The rows cannot hold the paid date itself, so the word "today" stands in for it until
        // here. Both the comparison of the stored dates and the check of the lists below use the
        // replaced values.
        paid.replaceInStrings(QStringLiteral("today"), Clock::today().toString(Qt::ISODate));
        QCOMPARE(book->rows(QStringLiteral("SELECT coalesce(Flx_DataPagto, '') FROM Fluxo WHERE Flx_Codigo IN (1, 2) "
                                           "ORDER BY Flx_Codigo")),
                 paid);
        // Marking reports itself only when something was left out: two entries chosen, one marked
        // and one already paid. A plain success and a cancel are both silent.
        QCOMPARE(Messages::shown().size(), typed == QLatin1String("paid meanwhile") ? 1 : 0);
        if (!Messages::shown().isEmpty())
            QCOMPARE(Messages::shown().first().text,
                     QStringLiteral("Marked paid on %1: 1 entry. Already paid, and left as they were: 1 entry.")
                         .arg(Clock::today().toString(QStringLiteral("MM/dd/yyyy"))));
        // Entry 1 is held against paid[0] and entry 2 against paid[1]. For "one, today" that means
        // entry 1 is gone from the lists and entry 2, with an empty date, is still there.
        for (qint64 code : {1, 2})
            QCOMPARE(lineOf(code) == nullptr, !paid[int(code) - 1].isEmpty()); // a paid entry leaves the lists
    }

    // Enter on a line opens the ledger on its entry; coming back, the summary is read again.
    void aLineOpensTheLedgerOnItsEntry()
    {
        dueEntries();
        window->show();
        window->applyAccessLevel(9);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("dueTree"));
        tree->setFocus(); // as a person's Enter comes: to the list that has the keyboard
        tree->setCurrentItem(lineOf(2));
        // No entry has code 0, so if the ledger never opens the comparison below fails instead of
        // passing unnoticed.
        qint64 shownCode = 0;
        QTimer::singleShot(0, this, [&] {
            if (LedgerWindow *ledger = windowShown<LedgerWindow>()) {
                shownCode = bookData->ledger.code->asLargeInt();
                // Changed behind the program's back while the ledger is open. Entry 2 can leave
                // the summary only if the summary is read from the database again once the ledger
                // closes.
                book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2026-01-01' WHERE Flx_Codigo = 2")});
                ledger->close();
            }
        });
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(shownCode, qint64(2));
        QVERIFY(!lineOf(2)); // paid meanwhile, by another program
    }

    // A list's "and N more" line opens the ledger on the unpaid entries, at the list's first; so
    // does an entry's line, at that entry.
    void theSummaryOpensTheLedgerOnUnpaidEntries_data()
    {
        // Of the twelve unpaid entries the list shows ten and sums up the rest as "and 2 more".
        // That line has no entry of its own, so the ledger is expected at the oldest one, code 1.
        QTest::addColumn<bool>("moreLine"); // else the third entry's
        QTest::addColumn<qint64>("current");
        QTest::newRow("and 2 more") << true << qint64(1);
        QTest::newRow("an entry") << false << qint64(3);
    }
    void theSummaryOpensTheLedgerOnUnpaidEntries()
    {
        QFETCH(bool, moreLine);
        QFETCH(qint64, current);
        // twelve overdue payables, and a paid one before them
        QStringList rows{QStringLiteral("(13, date('now', '-40 days'), date('now'), '01', 'D', -1, 'Paid Co')")};
        // Entry n is due 30 - n days ago for an amount of -n: entry 1 is 29 days old, entry 3 is
        // 27 and entry 12 is 18, so the order by date is the order by code. The paid entry 13, at
        // 40 days, would come first if paid entries were let in.
        for (int code = 1; code <= 12; ++code)
            rows << QStringLiteral("(%1, date('now', '-%2 days'), NULL, '01', 'D', -%1, 'Acme')").arg(code).arg(30 - code);
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Mes, Flx_DC, Flx_Valor, "
                                  "Flx_Destinatario) VALUES ")
                   + rows.join(QLatin1Char(','))});
        RunningBalance(book->open().ledger).recomputeAll();
        window->show();
        window->applyAccessLevel(9);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("dueTree"));
        QTreeWidgetItem *line = nullptr;
        // Stops at the first match. The "more" line is known by its text and the other by its
        // entry code, 3.
        for (QTreeWidgetItemIterator it(tree); *it && !line; ++it)
            if (moreLine ? (*it)->text(0) == QLatin1String("and 2 more: see the ledger") : (*it)->data(0, Qt::UserRole) == 3)
                line = *it;
        QVERIFY(line);
        tree->setFocus();
        tree->setCurrentItem(line);
        qint64 shownCode = 0;
        int shownCount = 0;
        // Position and count are read while the ledger is open, before closing it can change what
        // the shared ledger data holds. Thirteen rows are stored, so a count of 12 shows that the
        // ledger itself is limited to unpaid entries.
        QTimer::singleShot(0, this, [&] {
            if (LedgerWindow *ledger = windowShown<LedgerWindow>()) {
                shownCode = bookData->ledger.code->asLargeInt();
                shownCount = bookData->ledger.recordCount();
                ledger->close();
            }
        });
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(shownCode, current);
        QCOMPARE(shownCount, 12); // the paid one left out
    }

    // The ledger's Print previews the cash-flow report: it is there only for a level given the
    // Reports menu, however the ledger is opened.
    void theLedgersPrintFollowsTheRightToReports_data()
    {
        // Level 2 may open the ledger but has no Reports menu. It is tried by both routes, as the
        // right to print must not depend on the way in.
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("fromTheSummary"); // else Financial > Cash Flow
        QTest::addColumn<bool>("printable");
        QTest::newRow("level 9") << 9 << false << true;
        QTest::newRow("level 2") << 2 << false << false;
        QTest::newRow("level 2, from a line of the summary") << 2 << true << false;
    }
    void theLedgersPrintFollowsTheRightToReports()
    {
        QFETCH(int, level);
        QFETCH(bool, fromTheSummary);
        QFETCH(bool, printable);
        dueEntries();
        window->show();
        window->applyAccessLevel(level);
        QCOMPARE(window->command(QStringLiteral("reportsMenu"))->isEnabled(), printable);
        // Starts as the opposite of what is expected, so that a ledger that never opened cannot
        // pass for a right answer.
        bool opened = false, printShown = !printable;
        QTimer::singleShot(0, this, [&] {
            if (LedgerWindow *ledger = windowShown<LedgerWindow>()) {
                opened = true;
                // Asks whether the button itself is hidden inside the ledger, whatever the state
                // of the ledger window around it.
                printShown = ledger->button(MasterForm::Role::Print)->isVisibleTo(ledger);
                ledger->close();
            }
        });
        if (fromTheSummary) {
            auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("dueTree"));
            tree->setFocus();
            tree->setCurrentItem(lineOf(2));
            QTest::keyClick(tree, Qt::Key_Return);
        } else {
            window->command(QStringLiteral("cashFlowCommand"))->trigger();
        }
        QVERIFY(opened);
        QCOMPARE(printShown, printable);
    }

    // The state before any login: neither show() nor applyAccessLevel() has been called. Captions
    // are compared exactly apart from the '&', so the blank at the end of "Transactions " and
    // "About " counts.
    void commandsAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::newRow("Login") << "loginCommand"
                               << "Login" << true << true;
        QTest::newRow("Profiles") << "profilesMenu"
                                  << "Profiles" << false << true;
        QTest::newRow("Company Setup is shown") << "companySetupCommand"
                                                << "Company Setup" << true << true;
        QTest::newRow("Financial") << "financialMenu"
                                   << "Financial" << false << true;
        QTest::newRow("Reports") << "reportsMenu"
                                 << "Reports" << false << true;
        QTest::newRow("Transactions") << "transactionsReportsMenu"
                                      << "Transactions " << true << true;
        // For a hidden command the enabled column has no effect, as commandsAtStart() compares it
        // only for visible ones; the same goes for Forms.
        QTest::newRow("By Amount") << "transactionsByAmountCommand"
                                   << "By Amount" << true << false;
        QTest::newRow("Graphs") << "graphCommand"
                                << "Graphs" << false << true;
        QTest::newRow("Maintenance") << "maintenanceMenu"
                                     << "Maintenance" << true << true;
        QTest::newRow("Backup") << "backupCommand"
                                << "Backup Database" << false << true;
        QTest::newRow("Restore") << "restoreCommand"
                                 << "Restore Database" << false << true;
        QTest::newRow("Help") << "helpMenu"
                              << "Help" << true << true;
        QTest::newRow("Forms") << "formsHelpMenu"
                               << "Forms" << true << false;
        QTest::newRow("About") << "aboutCommand"
                               << "About " << true << true;
        // Whether this one is visible is decided when the program is built: it shows only if
        // TILLBOOK_CONTACT_EMAIL holds an address.
        QTest::newRow("Contact us without an address")
            << "contactUsCommand"
            << "Contact us" << true << !QStringLiteral(TILLBOOK_CONTACT_EMAIL).isEmpty();
        QTest::newRow("Exit") << "exitCommand"
                              << "Exit" << true << true;
    }
    void commandsAtStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QAction *a = window->command(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(QString(a->text()).remove(QLatin1Char('&')), caption); // the underlined letter aside
        QCOMPARE(a->isVisible(), visible);
        if (visible) // a hidden action is never enabled
            QCOMPARE(a->isEnabled(), enabled);
    }

    // A person without a mouse reaches every command: each has an underlined letter of its own in its menu.
    void everyCommandHasItsOwnLetter()
    {
        // The menu bar's own entries form the first group, and each menu found at any depth below
        // it adds another. Letters have to differ only within a group, so two menus may use the
        // same one.
        QList<QList<QAction *>> menus{window->menuBar()->actions()};
        for (QMenu *menu : window->menuBar()->findChildren<QMenu *>())
            menus << menu->actions();
        for (const QList<QAction *> &actions : menus) {
            QSet<QChar> letters;
            for (QAction *a : actions) {
                // Separators and hidden actions cannot be chosen, and the version line is a
                // caption, so these need no letter.
                if (a->isSeparator() || !a->isVisible() || a->objectName() == QLatin1String("versionCommand"))
                    continue;
                // The letter is the character after the '&': in "&Maintenance" the marker is at 0
                // and the letter is m. Lower case is used because Alt+M and Alt+m are the same
                // key.
                const qsizetype marker = a->text().indexOf(QLatin1Char('&'));
                QVERIFY2(marker >= 0, qPrintable(a->text()));
                const QChar letter = a->text().at(marker + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
                letters << letter;
            }
        }
    }
    // Uses Maintenance because it is one of the menus enabled before a login. The menu may open
    // and close a little after the key, so both checks keep trying for a while.
    void altAndALetterOpensAMenu()
    {
        QMenu *maintenance = window->command(QStringLiteral("maintenanceMenu"))->menu();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(maintenance->isVisible());
        QTest::keyClick(maintenance, Qt::Key_Escape);
        QTRY_VERIFY(!maintenance->isVisible());
    }

    // Before a login only Login and Exit can be used; the four buttons that lead to data are
    // disabled.
    void toolbarAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Login") << "loginButton"
                               << "Login" << true;
        QTest::newRow("Vendors") << "vendorsButton"
                                 << "Vendors" << false;
        QTest::newRow("Cash Flow") << "cashFlowButton"
                                   << "Cash Flow" << false;
        QTest::newRow("Reports") << "reportsButton"
                                 << "Reports" << false;
        QTest::newRow("Graph") << "graphButton"
                               << "Graph" << false;
        QTest::newRow("Exit") << "exitButton"
                              << "Exit" << true;
    }
    void toolbarAtStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QToolButton *b = window->toolButton(name);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->isEnabled(), enabled);
    }

    void reportsButtonDropsThePopupMenu()
    {
        QToolButton *reports = window->toolButton(QStringLiteral("reportsButton"));
        QVERIFY(reports->menu());
        QCOMPARE(reports->menu()->objectName(), QStringLiteral("reportsPopup"));
        QStringList items;
        for (QAction *a : reports->menu()->actions())
            items << a->text();
        // The order counts as well as the names. The extra parentheses keep the commas of the list
        // from being taken as separate arguments of the macro.
        QCOMPARE(items, (QStringList{"Accounts", "Tillbook", "Month by Month", "Transactions", "Vendors"}));
    }

    void versionCaptionIsSetWhenShown()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(Version::text()).hasMatch());
        window->show();
        QCOMPARE(window->command("versionCommand")->text(), QStringLiteral("Version ") + Version::text());
        QCOMPARE(window->size().width(), 587);
    }

    void theFirstStartOpensTheQuickGuideOnce_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("first start") << "UPDATE Parametros SET Par_FirstTime = 0";
        // With no row there is no flag to read, and this must count as a first start too. The
        // check of Par_FirstTime afterwards expects exactly one row holding 1, so the row has to
        // be created as well.
        QTest::newRow("no settings row yet") << "DELETE FROM Parametros";
    }
    void theFirstStartOpensTheQuickGuideOnce()
    {
        QFETCH(QString, statement);
        // init() opened the book with the flag at 1. It is closed for the change and opened again
        // so that the window meets the settings this row calls for.
        book->close();
        book->sql({statement});
        book->open();
        QSignalSpy guide(window->command("quickGuideCommand"), &QAction::triggered);
        int guidesShown = 0; // the guide opens modally: close it each time it shows
        // Repeats, unlike the single shots elsewhere, because the guide opens at some point after
        // the window becomes active and a second one would have to be counted too. The visibility
        // check keeps a guide that is already closing from being counted twice.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (windowShown<QuickGuideWindow>() && windowShown<QuickGuideWindow>()->isVisible()) {
                ++guidesShown;
                windowShown<QuickGuideWindow>()->accept();
            }
        });
        closer.start(10);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(guide.count(), 1);
        QTRY_COMPARE(guidesShown, 1);
        QCOMPARE(book->rows("SELECT Par_FirstTime FROM Parametros"), QStringList{"1"});

        // Switching back to the program activates the window again. The event is sent by hand, and
        // the 50 ms wait gives an opening that was merely queued the time to show up in the count.
        QEvent again(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &again);
        QTest::qWait(50);
        QCOMPARE(guide.count(), 1);
    }

    void exitPath_data()
    {
        QTest::addColumn<QString>("backup"); // stored Par_DataBackup
        QTest::addColumn<QString>("level");  // stored Par_LogLevel
        QTest::addColumn<int>("login");      // the level logged in now
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closes");
        const QDateTime march7late(QDate(2026, 3, 7), QTime(23, 59, 59));
        const QDateTime march8early(QDate(2026, 3, 8), QTime(0, 0, 1));
        // The limit lies between these two moments. From 1 March to 7 March 23:59:59 is a second
        // short of seven days and brings the plain confirmation; 8 March 00:00:01 is a second over
        // and brings the reminder.
        QTest::newRow("six days: confirmation") << "2026-03-01"
                                                << "9" << 9 << march7late << true << QStringList{kConfirmation} << true;
        QTest::newRow("seven days and a second: reminder") << "2026-03-01"
                                                           << "9" << 9 << march8early << false << QStringList{kReminder} << true;
        QTest::newRow("never backed up, level 9: reminder") << ""
                                                            << "9" << 9 << march8early << false << QStringList{kReminder} << true;
        for (const char *level : {"1", "2"})
            QTest::addRow("level %s never reminds", level)
                << "" << level << QByteArray(level).toInt() << march8early << true << QStringList{kConfirmation} << true;
        // Login is at 9, which would be reminded; it is the stored level 11 that turns the
        // reminder off.
        QTest::newRow("11 after the backup window never reminds")
            << ""
            << "11" << 9 << march8early << true << QStringList{kConfirmation} << true;
        // No means different things at the two questions: here it keeps the window open, while at
        // the reminder it closes without a backup.
        QTest::newRow("No at the confirmation stays") << "2026-03-01"
                                                      << "1" << 1 << march8early << false << QStringList{kConfirmation} << false;
        QTest::newRow("Yes at the reminder closes") << "2026-03-01"
                                                    << "9" << 9 << march8early << true << QStringList{kReminder} << true;
    }
    void exitPath()
    {
        QFETCH(QString, backup);
        QFETCH(QString, level);
        QFETCH(int, login);
        QFETCH(QDateTime, now);
        QFETCH(bool, answer);
        QFETCH(QStringList, asked);
        QFETCH(bool, closes);
        book->close();
        // An empty backup column is stored as NULL, the state of a book that was never backed up.
        book->sql({QStringLiteral("UPDATE Parametros SET Par_DataBackup = %1, Par_LogLevel = '%2'")
                       .arg(backup.isEmpty() ? QStringLiteral("NULL") : "'" + backup + "'", level)});
        book->open();
        Clock::setNow(now);
        window->show();
        window->applyAccessLevel(login);
        // One answer is enough, as each row expects a single question: the reminder takes the
        // place of the confirmation and is not followed by it.
        Messages::scriptAnswers({answer});
        bool backupShown = false; // Yes at the reminder opens the backup window
        // The window is the timer's context. If close() runs no event loop, the timer is still
        // waiting when cleanup() destroys the window, and it is dropped then, so the lambda never
        // touches local variables that are gone.
        QTimer::singleShot(0, window.get(), [&] {
            if (windowShown<BackupWindow>()) {
                backupShown = true;
                windowShown<BackupWindow>()->reject();
            }
        });
        QCOMPARE(window->close(), closes);
        // Yes opens the backup window only at the reminder; Yes at the confirmation just leaves.
        // Rejecting the backup window does not stop the exit, as the row for it still expects the
        // window to close.
        QCOMPARE(backupShown, answer && asked == QStringList{kReminder});
        QStringList shown;
        for (const auto &m : Messages::shown()) {
            shown << m.text;
            QCOMPARE(m.title, QStringLiteral("Exit"));
            QCOMPARE(m.kind, Messages::Shown::Question);
        }
        QCOMPARE(shown, asked);
    }

    // Esc at the backup reminder means "do not exit".
    void escAtTheReminderStays()
    {
        book->close();
        book->sql({QStringLiteral("UPDATE Parametros SET Par_DataBackup = '2026-03-01', Par_LogLevel = '9'")});
        book->open();
        // Nineteen days after the stored backup and at level 9, so the reminder is certain to be
        // the question asked.
        Clock::setNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        window->show();
        window->applyAccessLevel(9);
        // Scripts leaving the question without choosing Yes or No. It has to be told apart from
        // No, which at this same question closes the window. The count of 1 below shows that no
        // confirmation follows.
        Messages::scriptLeaving();
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.startsWith(QLatin1String("Your last Database Backup has more than 7 days")));
    }

    void leavingSavesWhatIsPendingInTheSettingsRow()
    {
        // The edit is begun and never saved by the test, so the new name can reach the database
        // only through the exit itself.
        bookData->company.edit();
        bookData->company.name->setAsString(QStringLiteral("Pending Ltd"));
        // Read while the edit is pending and compared after the exit: saving the name must not
        // disturb the level and the first-start flag kept in the same row.
        const QString before = book->value("SELECT Par_LogLevel || '|' || Par_FirstTime FROM Parametros");
        Messages::scriptAnswers({true});
        QVERIFY(window->close());
        QCOMPARE(book->value("SELECT Par_NomeCompany FROM Parametros"), QStringLiteral("Pending Ltd"));
        QCOMPARE(book->value("SELECT Par_LogLevel || '|' || Par_FirstTime FROM Parametros"), before);
    }

    // The exit must cope with an empty settings table and leave exactly one row behind, neither
    // none nor two.
    void leavingWritesASettingsRowWhenThereIsNone()
    {
        book->close();
        book->sql({QStringLiteral("DELETE FROM Parametros")});
        book->open();
        Messages::scriptAnswers({true});
        QVERIFY(window->close());
        QCOMPARE(book->value("SELECT count(*) FROM Parametros"), QStringLiteral("1"));
    }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Login") << "loginCommand"
                               << "loginDialog";
        QTest::newRow("Profiles > Accounts") << "accountsCommand"
                                             << "accountsWindow";
        QTest::newRow("Profiles > Money Accounts") << "moneyAccountsCommand"
                                                   << "moneyAccountsWindow";
        QTest::newRow("Profiles > Vendors") << "vendorsCommand"
                                            << "vendorsWindow";
        QTest::newRow("toolbar Vendors") << "vendorsButton"
                                         << "vendorsWindow";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QString opened;
        // Notes the name of whatever is modal and closes it, or the opening call below would not
        // return. If nothing opened, the name stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            opened = modal ? modal->objectName() : QString();
            if (modal)
                modal->close();
        });
        // A name is looked up among the commands first; "vendorsButton" is not one, so the null
        // sends it to the toolbar. Both are enabled by hand because these tests run without a
        // login, and a disabled action or button ignores trigger() and click().
        if (QAction *a = window->command(command)) {
            a->setEnabled(true);
            a->trigger();
        } else {
            QToolButton *b = window->toolButton(command);
            b->setEnabled(true);
            b->click();
        }
        QCOMPARE(opened, expected);
        // Dialogs are children of the main window, so one that was only hidden on closing would
        // still be found here and they would pile up with each opening.
        QVERIFY(!window->findChild<QDialog *>()); // destroyed when it closed
    }

    void aWindowIsDestroyedWhenItCloses()
    {
        QPointer<QDialog> shown;
        // openWindow() is given a function that builds the dialog, not the dialog itself, and
        // returns only after it has closed. The QPointer turns null by itself when the dialog is
        // deleted, which is how the check right after the call can tell.
        window->openWindow([&](QWidget *parent) {
            auto *d = new QDialog(parent);
            shown = d;
            QTimer::singleShot(0, d, [d] {
                QVERIFY(d->isModal() || d->isVisible());
                d->accept();
            });
            return d;
        });
        QVERIFY(shown.isNull());
        QVERIFY(Messages::shown().isEmpty());
    }

    void anErrorWhileOpeningIsShownAndTheWindowStaysUsable()
    {
        // The error comes from the building function, before there is any dialog. It must end as a
        // single message with its own text and not leave openWindow(). The return type is spelled
        // out because a lambda that only throws would be taken to return void.
        window->openWindow([](QWidget *) -> QDialog * { throw DataError(QStringLiteral("no such table: Fluxo")); });
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("no such table: Fluxo"));
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Tillbook "));
        QVERIFY(window->isEnabled());
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrincipal)
#include "test_main_window.moc"
