// Finding entries in the ledger window: the choices above the grid that narrow what it shows, the
// transaction search, and the window made larger.
#include "EntryFixture.h"
#include "WindowShown.h"
#include "WindowTest.h"
#include "core/Money.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/TransactionSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
using State = EntryFilter::State;
using Typed = QMap<QString, QString>; // a box's name: its text, or a list's name: its line

}

// Drives the ledger window over a book of fixture entries and compares what it shows with what
// fixtureFound() gives for the same criteria. Before each row init() makes a new book and shows
// the window, and cleanup() closes everything, so no filter or search carries over. The filter
// tests set the choices above the grid and read the ledger's dataset back. The search tests first
// queue a function on a zero timer and then press Search: the function runs while the search
// window is open, fills and reads it, and closes it, after which the test goes on. That order is
// needed, because the press does not return before the search is closed.
class TestLedgerFind : public QObject, public WindowTest<LedgerWindow> {
    Q_OBJECT

    DBGrid *ledgerGrid() { return control<DBGrid>("ledgerGrid"); }

    // The list's line that stands for the code; "All ..." for none.
    static void choose(QComboBox *list, std::optional<qint64> code)
    {
        // findData() gives -1 for a code the list does not have, which would leave the list
        // without a line; the check below reports that. A failed QVERIFY leaves this function
        // only, so the calling test still runs on.
        list->setCurrentIndex(code ? list->findData(*code) : 0);
        QVERIFY(list->currentIndex() >= 0);
    }

    // The codes of the entries the ledger shows, in its order.
    static QList<qint64> shownCodes()
    {
        QList<qint64> codes;
        // Reads the dataset by row number rather than the grid, so the codes come in the ledger's
        // own order and can be compared with an ordered list.
        const auto &ledger = bookData->ledger;
        for (int row = 0; row < ledger.recordCount(); ++row)
            codes << ledger.valueAt(row, ledger.code->index()).toLongLong();
        return codes;
    }

private slots:
    void init()
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        // The entries go into the book before it is opened and the window shown, so the window has
        // them from its first reading.
        addFixtureEntries(*book);
        book->open();
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // Unpaid only, one account and one vendor, with the money account shown: the entries all of
    // them take, each with the balance the book keeps for it.
    void theChoicesAboveTheGridCombine_data()
    {
        QTest::addColumn<EntryFilter>("criteria");
        QTest::addColumn<int>("count");
        // The count is written by hand beside the criteria. It guards the expectation itself: were
        // fixtureFound() to find nothing, an equally empty ledger would otherwise pass.
        QTest::newRow("unpaid only") << filter([](EntryFilter &f) { f.state = State::Unpaid; }) << 4;
        QTest::newRow("one account") << filter([](EntryFilter &f) { f.accountCodes = {22}; }) << 3;
        QTest::newRow("one vendor of two named alike") << filter([](EntryFilter &f) { f.vendorCodes = {12}; }) << 1;
        QTest::newRow("unpaid, one account, one money account") << filter([](EntryFilter &f) {
            f.state = State::Unpaid;
            f.accountCodes = {22};
            f.moneyAccount = kSecondMoneyAccount;
        }) << 1;
        QTest::newRow("unpaid of a vendor in the first money account") << filter([](EntryFilter &f) {
            f.state = State::Unpaid;
            f.vendorCodes = {13};
            f.moneyAccount = 1;
        }) << 1;
        // With no rows the loop over the balances checks nothing; what this row proves is the
        // empty grid and the return to all entries.
        QTest::newRow("nothing left") << filter([](EntryFilter &f) {
            f.vendorCodes = {14};
            f.accountCodes = {22};
        }) << 0;
    }
    void theChoicesAboveTheGridCombine()
    {
        QFETCH(EntryFilter, criteria);
        QFETCH(int, count);
        const QList<qint64> expected = fixtureFound(criteria, 1);
        QCOMPARE(expected.size(), count);
        auto *accounts = control<QComboBox>("accountFilterList");
        auto *vendors = control<QComboBox>("vendorFilterList");
        QCOMPARE(accounts->itemText(0), QStringLiteral("All accounts"));
        // One line more than the table has rows, for "All accounts" at the top. The vendor list
        // below is counted in the same way.
        QCOMPARE(accounts->count(), book->value(QStringLiteral("SELECT count(*) + 1 FROM Contas")).toInt());
        QCOMPARE(vendors->itemText(0), QStringLiteral("All vendors"));
        QCOMPARE(vendors->count(), book->value(QStringLiteral("SELECT count(*) + 1 FROM Fornecedores")).toInt());
        control<QCheckBox>("unpaidOnlyBox")->setChecked(criteria.state == State::Unpaid);
        // The list takes one account, so only the first code of the criteria is used; a row with
        // two codes would expect more than the window was asked for. The same holds for vendors.
        choose(accounts, criteria.accountCodes.isEmpty() ? std::nullopt : std::optional(criteria.accountCodes[0]));
        choose(vendors, criteria.vendorCodes.isEmpty() ? std::nullopt : std::optional(criteria.vendorCodes[0]));
        choose(control<QComboBox>("moneyAccountView"), criteria.moneyAccount);
        QCOMPARE(shownCodes(), expected);
        QCOMPARE(ledgerGrid()->model()->rowCount(), count);
        // the balance after each entry is the book's, not a sum of what is shown
        const QString column = criteria.moneyAccount ? QStringLiteral("Flx_BankBalance") : QStringLiteral("Flx_ValorPrevisto");
        // Row numbers can be used for both sides because the codes were just found equal to
        // expected, in order. Column 4 is the balance: the money account's own when one is chosen,
        // else the one over all accounts. The stored number goes through Money to get the same
        // text as the grid.
        for (int row = 0; row < count; ++row)
            QCOMPARE(ledgerGrid()->model()->index(row, 4).data().toString(),
                     Money::fromStored(
                         book->value(QStringLiteral("SELECT %1 FROM Fluxo WHERE Flx_Codigo = %2").arg(column).arg(expected[row]))
                             .toDouble())
                         .text());
        // and every entry again
        control<QCheckBox>("unpaidOnlyBox")->setChecked(false);
        // Each choice has to be taken back: one left set would still narrow the ledger, and the
        // size below would fall short of the fixture's.
        for (QComboBox *list : {accounts, vendors, control<QComboBox>("moneyAccountView")})
            list->setCurrentIndex(0);
        QCOMPARE(shownCodes().size(), kFixtureEntries.size());
    }

    // The search's boxes, filled as a person types them, find what the criteria say, the newest
    // first, with their count; Enter on a result makes it the ledger's current entry.
    void theSearchFindsByEveryCriterion_data()
    {
        // Typed is a QMap, so the boxes are filled in the order of their names and not as written
        // in the row: accountList comes before stateList.
        QTest::addColumn<Typed>("typed"); // box: text, or list: its line
        QTest::addColumn<EntryFilter>("criteria");
        QTest::addColumn<int>("count");
        QTest::newRow("dates") << Typed{{"fromBox", "02/01/2026"}, {"toBox", "03/15/2026"}} << filter([](EntryFilter &f) {
            f.from = QDate(2026, 2, 1);
            f.to = QDate(2026, 3, 15);
        }) << 3;
        // The box takes units and the criteria hold cents: "40" typed is 40 x 100 = 4000.
        QTest::newRow("an amount") << Typed{{"amountBox", "40"}} << filter([](EntryFilter &f) { f.amountCents = 4000; }) << 2;
        // The upper end, 4001 cents, is one cent above the 40.00 of the row before, so those two
        // amounts lie inside the range.
        QTest::newRow("from and to an amount")
            << Typed{{"leastBox", "12.34"}, {"mostBox", "40.01"}} << filter([](EntryFilter &f) {
                   f.leastCents = 1234;
                   f.mostCents = 4001;
               })
            << 4;
        // Typed in capitals, it must find the same two entries that the criteria find with small
        // letters.
        QTest::newRow("text in notes or invoice")
            << Typed{{"textBox", "INV"}} << filter([](EntryFilter &f) { f.text = "inv"; }) << 2;
        QTest::newRow("unpaid of an account")
            << Typed{{"stateList", "Unpaid"}, {"accountList", "Rent"}} << filter([](EntryFilter &f) {
                   f.state = State::Unpaid;
                   f.accountCodes = {21};
               })
            << 1;
        QTest::newRow("reconciled") << Typed{{"stateList", "Reconciled"}}
                                    << filter([](EntryFilter &f) { f.state = State::Reconciled; }) << 1;
        // The list's line is made of the account's name and its number in brackets, and must be
        // given here in full to be found.
        QTest::newRow("paid in a money account")
            << Typed{{"stateList", "Paid"}, {"moneyAccountList", "Savings (222)"}} << filter([](EntryFilter &f) {
                   f.state = State::Paid;
                   f.moneyAccount = kSecondMoneyAccount;
               })
            << 1;
        // Both criteria have to hold for the same entry; an entry that meets one of them is not
        // listed.
        QTest::newRow("nothing") << Typed{{"textBox", "food"}, {"amountBox", "800"}} << filter([](EntryFilter &f) {
            f.text = "food";
            f.amountCents = 80000;
        }) << 0;
    }
    void theSearchFindsByEveryCriterion()
    {
        QFETCH(Typed, typed);
        QFETCH(EntryFilter, criteria);
        QFETCH(int, count);
        QList<qint64> expected = fixtureFound(criteria, 1);
        // fixtureFound() gives the ledger's order, while the search lists the other way round.
        std::reverse(expected.begin(), expected.end()); // the newest first
        QCOMPARE(expected.size(), count);
        QList<qint64> listed;
        QString counted;
        // Queued before the press below, it runs once the search window has its events handled. It
        // may capture the locals by reference because the press returns only after the search is
        // closed, when they are still alive.
        QTimer::singleShot(0, this, [&] {
            auto *search = windowShown<TransactionSearch>();
            QVERIFY(search);
            // Closes the search however this function ends. A failed check returns early, and
            // without the guard the press would then wait for a window that nobody closes.
            const auto closed = qScopeGuard([search] { search->reject(); });
            for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
                // Looked up as a plain QWidget so that one loop serves text boxes and lists; the
                // cast below tells them apart.
                QWidget *box = search->findChild<QWidget *>(it.key());
                QVERIFY2(box, qPrintable(it.key()));
                if (auto *list = qobject_cast<QComboBox *>(box)) {
                    list->setCurrentIndex(list->findText(it.value()));
                    // Above 0 refuses the -1 of a text not found and also the list's first line,
                    // so a misspelt row fails here instead of searching without that criterion.
                    QVERIFY2(list->currentIndex() > 0, qPrintable(it.value()));
                } else {
                    box->setFocus();
                    QTest::keyClicks(box, it.value());
                }
            }
            // The key goes to whatever has the focus: the last box typed into, or, in rows that
            // set lists only, the widget that had it when the search opened.
            QTest::keyClick(search->focusWidget(), Qt::Key_Return); // Enter in a box is Find
            auto *grid = search->findChild<DBGrid *>("resultsGrid");
            // The results are read straight after Enter, so they have to be there once the key is
            // handled. Column 0 of the dataset is the entry's code.
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                listed << grid->datasetModel()->dataset().valueAt(row, 0).toLongLong();
            // The count arrives later than the rows: the label begins with "counting" until then,
            // and the macro keeps handling events while it waits.
            QTRY_VERIFY(!search->findChild<QLabel *>("countLabel")->text().startsWith(QStringLiteral("counting")));
            counted = search->findChild<QLabel *>("countLabel")->text();
        });
        press(Role::Search);
        QCOMPARE(listed, expected);
        // Also catches a function that stopped early: counted is then still empty, which differs
        // even from "0 found".
        QCOMPARE(counted, QStringLiteral("%1 found").arg(count));
    }

    // Enter on a result makes it current in the ledger; one that the choices above the grid leave
    // out makes the ledger show every entry first.
    void enterOnAResultMakesItCurrent_data()
    {
        QTest::addColumn<bool>("unpaidOnly");
        QTest::newRow("among those shown") << false;
        QTest::newRow("left out by Unpaid only") << true;
    }
    void enterOnAResultMakesItCurrent()
    {
        QFETCH(bool, unpaidOnly);
        // Set before the search opens, so that in the second row entry 3 is missing from the
        // ledger when it is chosen.
        control<QCheckBox>("unpaidOnlyBox")->setChecked(unpaidOnly);
        QTimer::singleShot(0, this, [&] {
            auto *search = windowShown<TransactionSearch>();
            QVERIFY(search);
            const auto closed = qScopeGuard([search] { search->reject(); });
            auto *vendors = search->findChild<DBLookupComboBox *>("nameList");
            vendors->setCurrentIndex(vendors->findText(QStringLiteral("Oak 100% Pure"))); // entries 4, then 3
            auto *grid = search->findChild<DBGrid *>("resultsGrid");
            QCOMPARE(grid->model()->rowCount(), 2);
            grid->setFocus();
            // Row 1 is the second result, entry 3. Choosing the first would not show that Enter
            // takes the current row.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(!search->isVisible());
        });
        press(Role::Search);
        QCOMPARE(bookData->ledger.code->asInteger(), 3);
        // Expected in both rows: in the first the box was never ticked, in the second the ledger
        // had to untick it to show entry 3.
        QCOMPARE(control<QCheckBox>("unpaidOnlyBox")->isChecked(), false);
        // The grid's current row has to follow the dataset's, otherwise the form and the
        // highlighted line would show different entries.
        QCOMPARE(ledgerGrid()->currentIndex().row(), bookData->ledger.currentRow());
    }

    // What cannot be searched for is said, naming it, and nothing is searched.
    void aWrongAmountOrDateIsSaid_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said");
        // Three decimals are finer than a cent, so the text has no amount in cents.
        QTest::newRow("an amount") << "amountBox"
                                   << "12.345"
                                   << "The amount '12.345' cannot be searched for";
        // The form of the date is right but February has no 30th, so the calendar has to be
        // checked and not just the pattern.
        QTest::newRow("a date") << "fromBox"
                                << "02/30/2026"
                                << "The first date '02/30/2026' is no date";
    }
    void aWrongAmountOrDateIsSaid()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, said);
        QTimer::singleShot(0, this, [&] {
            auto *search = windowShown<TransactionSearch>();
            QVERIFY(search);
            const auto closed = qScopeGuard([search] { search->reject(); });
            auto *typedInto = search->findChild<QLineEdit *>(box);
            typedInto->setFocus();
            QTest::keyClicks(typedInto, text);
            // Find is clicked here, while the criteria test uses Enter, so both ways of starting a
            // search are used.
            QTest::mouseClick(search->findChild<QPushButton *>("findButton"), Qt::LeftButton);
            QCOMPARE(search->findChild<DBGrid *>("resultsGrid")->model()->rowCount(), 0);
        });
        press(Role::Search);
        // Just the beginning is compared, which leaves the rest of the message free to change.
        // value(0) gives an empty message when none was shown, so the check fails instead of
        // reading past the end.
        QVERIFY2(Messages::shown().value(0).text.startsWith(said), qPrintable(Messages::shown().value(0).text));
    }

    // The window opens at its own size, no smaller; made larger, the grid and its Vendor column
    // take the room while the form on the left stays.
    void theGridGrowsWithTheWindow()
    {
        QCOMPARE(window->size(), QSize(1000, 617));
        QCOMPARE(window->minimumSize(), QSize(1000, 617));
        QCOMPARE(ledgerGrid()->geometry(), QRect(340, 42, 648, 462));
        // Taken before the resize, as the measure for what must not move and for how much the
        // column gains.
        const QRect form = control("dueDateBox")->geometry();
        const int vendorWidth = ledgerGrid()->columnWidth(1);
        window->resize(1300, 800);
        // Waits, since the new layout may come only with later events. The window gains 300 by
        // 183, and the grid takes all of it: 648 + 300 = 948 and 462 + 183 = 645.
        QTRY_COMPARE(ledgerGrid()->geometry(), QRect(340, 42, 948, 645));
        // The whole 300 goes to Vendor, so the other columns together keep their width.
        QCOMPARE(ledgerGrid()->columnWidth(1), vendorWidth + 300);
        QCOMPARE(control("dueDateBox")->geometry(), form);
        QCOMPARE(control("vendorFilterList")->geometry().right(), ledgerGrid()->geometry().right());
        // Going back must give the first sizes again; a column that only ever grew would fail
        // here.
        window->resize(1000, 617);
        QTRY_COMPARE(ledgerGrid()->geometry(), QRect(340, 42, 648, 462));
        QCOMPARE(ledgerGrid()->columnWidth(1), vendorWidth);
    }
};

// Unlike a test without windows, this one needs the full widget application that QTEST_MAIN sets
// up.
QTEST_MAIN(TestLedgerFind)
#include "test_ledger_find.moc"
