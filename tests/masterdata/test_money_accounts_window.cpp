// The money accounts window on a real book: what it stores, what a change carries to the
// entries, what it refuses.
#include "WindowTest.h"
#include "TypeText.h"
#include "core/RunningBalance.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/windows/MoneyAccountsWindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>

namespace {
// Checking (code 1, opening 100) is the first account; Savings (2) and Old card (3) follow. The
// entries: 1 and 4 name Checking by its number, 2 has none and 5 a number of no account (both are
// Checking's all the same), 3 is Savings'.
const QStringList kBook{
    QStringLiteral("UPDATE Savings SET Sav_SavingsAccName = 'Checking', Sav_SavingsAccNr = 'CH-1', Sav_SavingsAmount = 100"),
    QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) VALUES "
                   "(2, 'Savings', 'SV-2', 0), (3, 'Old card', 'CD-3', 0)"),
    QStringLiteral(
        "INSERT INTO tillbook_money_accounts (Sav_Code, Mac_Kind, Mac_Closed) VALUES (2, 'Savings', 0), (3, 'Card', 1)"),
    QStringLiteral("UPDATE Informativo SET Inf_Banco = 3"),
    QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor, Flx_SavingsAccName, Flx_SavingsAccNr) VALUES "
                   "(1, '2026-03-01', 'D', -10, 'Checking', 'CH-1'), (2, '2026-03-02', 'D', -5, NULL, ''), "
                   "(3, '2026-03-02', 'C', 50, 'Savings', 'SV-2'), (4, '2026-03-03', 'D', -2, 'Checking', 'CH-1'), "
                   "(5, '2026-03-04', 'D', -1, 'Checking', 'ZZ')")};
}

// Tests work on the rows of kBook through a few helpers: change() begins an Add or Edit and fills
// the boxes, the test sets the kind or closed mark if it needs to and presses Save or Cancel, and
// entries() and accounts() read back what is stored. Grid rows count from 0 in the order Checking,
// Savings, Old card.
class TestMoneyAccountsWindow : public QObject, WindowTest<MoneyAccountsWindow> {
    Q_OBJECT

    DBEdit *box(const char *name) { return control<DBEdit>(name); }
    QComboBox *kindChoice() { return control<QComboBox>("kindChoice"); }
    QCheckBox *closedBox() { return control<QCheckBox>("closedBox"); }
    DBGrid *grid() { return control<DBGrid>("accountsGrid"); }
    // Delete is pressed even though typing would replace the selection, because an empty text
    // types nothing and must still leave the box empty.
    void retype(const char *name, const QString &text)
    {
        box(name)->setFocus();
        box(name)->selectAll();
        QTest::keyClick(box(name), Qt::Key_Delete);
        typeText(box(name), text);
    }
    // Add (row -1) or Edit of the account in that row, with the texts given (a null one is kept).
    void change(int row, const QString &name, const QString &number, const QString &opening = {})
    {
        // Leaves the window editing; saving or cancelling is up to the caller.
        if (row < 0) {
            press(Role::Add);
        } else {
            grid()->selectRow(row);
            press(Role::Edit);
        }
        // Null and empty differ here: QString() skips the box and keeps its text, while "" clears
        // it. The data rows below use both.
        const std::pair<const char *, QString> texts[] = {{"nameBox", name}, {"numberBox", number}, {"openingBox", opening}};
        for (const auto &[boxName, text] : texts)
            if (!text.isNull())
                retype(boxName, text);
    }
    // Each entry becomes one string, such as "2|<null>||85": code 2, a name that is NULL, a number
    // that is empty and a balance of 85.
    QStringList entries()
    {
        return book->rows(QStringLiteral("SELECT Flx_Codigo, Flx_SavingsAccName, Flx_SavingsAccNr, Flx_BankBalance FROM Fluxo "
                                         "ORDER BY Flx_Codigo"));
    }
    // The left join keeps an account in the list even without a row in tillbook_money_accounts.
    // Ordered by code, the account with code 4 is at index 3.
    QStringList accounts()
    {
        return book->rows(QStringLiteral("SELECT Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount, Mac_Kind, "
                                         "Mac_Closed FROM Savings LEFT JOIN tillbook_money_accounts USING (Sav_Code) "
                                         "ORDER BY Sav_Code"));
    }
    void noMessage() { QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text)); }

private slots:
    void init()
    {
        openBook(kBook);
        // kBook gives the entries no balance. From Checking's opening 100 the amounts -10, -5, -2
        // and -1 make 90, 85, 83 and 82 for entries 1, 2, 4 and 5; Savings' single entry makes 50.
        // The tests expect these where a change leaves balances alone.
        RunningBalance(bookData->ledger).recomputeAll(); // as the program keeps them
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // A new account: its row, its kind and closed mark under the same code, the code drawn from
    // the counter; the grid shows its kind.
    void addStoresTheAccountAndItsKind()
    {
        // The spaces around the number are dropped when saved, while the one inside it stays.
        change(-1, QStringLiteral("Visa"), QStringLiteral(" 4111 1111 "), QStringLiteral("-25.50"));
        // The enum value serves as the index, so the choice must list the kinds in the order of
        // MoneyAccountKind.
        kindChoice()->setCurrentIndex(int(MoneyAccountKind::Card));
        closedBox()->setChecked(true);
        press(Role::Save);
        noMessage();
        QVERIFY(!window->isEditing());
        // The counter stood at 3, so the new account has code 4, and its kind and closed mark are
        // found under that same code.
        QCOMPARE(accounts().value(3), QStringLiteral("4|Visa|4111 1111|-25.5|Card|1"));
        QCOMPARE(book->value(QStringLiteral("SELECT Inf_Banco FROM Informativo")), QStringLiteral("4"));
        QCOMPARE(grid()->model()->index(3, 2).data().toString(), QStringLiteral("Card"));
        QVERIFY(!bookData->connection.inTransaction());
    }

    void aChangeOfKindAloneIsStored()
    {
        // No text is given, so no box is touched. The kind is stored in another table than name
        // and number, and Save must notice it although those are unchanged.
        change(1, {}, {});
        kindChoice()->setCurrentIndex(int(MoneyAccountKind::Cash));
        press(Role::Save);
        noMessage();
        QCOMPARE(accounts().value(1), QStringLiteral("2|Savings|SV-2|0|Cash|0"));
        QCOMPARE(grid()->model()->index(1, 2).data().toString(), QStringLiteral("Cash"));
    }

    // A rename reaches every entry of the account, a renumbering those that name it by the old
    // number; another account's entries stay as they are.
    void aChangeCarriesToTheAccountsEntries_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("expected");
        // All four of Checking's entries take the new name, also entry 2, whose name was NULL, and
        // entry 5, whose number belongs to no account.
        QTest::newRow("rename the first") << 0 << "Everyday" << QString()
                                          << QStringList{"1|Everyday|CH-1|90", "2|Everyday||85", "3|Savings|SV-2|50",
                                                         "4|Everyday|CH-1|83", "5|Everyday|ZZ|82"};
        // Only entries 1 and 4 hold CH-1 and follow to CH-9. Entry 2 keeps its empty number and
        // entry 5 its ZZ, and the balances stay, as all four are still Checking's.
        QTest::newRow("renumber the first") << 0 << QString() << "CH-9"
                                            << QStringList{"1|Checking|CH-9|90", "2|<null>||85", "3|Savings|SV-2|50",
                                                           "4|Checking|CH-9|83", "5|Checking|ZZ|82"};
        // The number is an empty text, not a null one, so the box is cleared. The first account
        // may go without a number, and its entries keep their balances.
        QTest::newRow("the first without a number")
            << 0 << QString() << ""
            << QStringList{"1|Checking||90", "2|<null>||85", "3|Savings|SV-2|50", "4|Checking||83", "5|Checking|ZZ|82"};
        // One save carries both changes to entry 3, whose old number is what ties it to the
        // account.
        QTest::newRow("rename and renumber the second")
            << 1 << "Rainy day"
            << "SV-9"
            << QStringList{"1|Checking|CH-1|90", "2|<null>||85", "3|Rainy day|SV-9|50", "4|Checking|CH-1|83", "5|Checking|ZZ|82"};
        // entry 5 named no account: now it names Old card, and its balance is Old card's
        QTest::newRow("a renumbering moves a balance")
            << 2 << QString() << "ZZ"
            << QStringList{"1|Checking|CH-1|90", "2|<null>||85", "3|Savings|SV-2|50", "4|Checking|CH-1|83", "5|Checking|ZZ|-1"};
    }
    void aChangeCarriesToTheAccountsEntries()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QStringList, expected);
        change(row, name, number);
        press(Role::Save);
        noMessage();
        QCOMPARE(entries(), expected);
        // the ledger's current entry is read again
        const QStringList current = expected.value(int(bookData->ledger.code->asInteger()) - 1).split('|');
        // "<null>" is how rows() writes a NULL, while the field gives an empty text for it, so the
        // two have to be matched up here.
        QCOMPARE(bookData->ledger.savingsAccountName->asString(), current[1] == "<null>" ? QString() : current[1]);
        QCOMPARE(bookData->ledger.savingsAccountNumber->asString(), current[2]);
    }

    // A new opening balance moves every balance of the account's own entries, and no other.
    void theOpeningBalanceShowsInTheEntriesBalances()
    {
        // The comma is taken as a thousands separator, so 1000 is stored.
        change(0, {}, {}, QStringLiteral("1,000.00"));
        press(Role::Save);
        noMessage();
        // Counted anew from 1000: less 10 is 990, less 5 is 985, less 2 is 983 and less 1 is 982.
        // Savings' entry stays at 50.
        QCOMPARE(entries(), (QStringList{"1|Checking|CH-1|990", "2|<null>||985", "3|Savings|SV-2|50", "4|Checking|CH-1|983",
                                         "5|Checking|ZZ|982"}));
        QCOMPARE(accounts().value(0).section('|', 3, 3), QStringLiteral("1000"));
    }

    void whatIsRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Two spaces count as no name, just as the single space in the next row counts as no
        // number.
        QTest::newRow("no name") << -1 << "  "
                                 << "N-4" << QString() << "Please type the money account's name."
                                 << "nameBox";
        QTest::newRow("a second account without a number")
            << 1 << QString() << " " << QString()
            << "Every money account but the first needs its number: entries name their account by it."
            << "numberBox";
        // The number box is not touched, so it is still empty as Add left it.
        QTest::newRow("a new account without a number")
            << -1 << "Cash box" << QString() << QString()
            << "Every money account but the first needs its number: entries name their account by it."
            << "numberBox";
        // The typed spaces are dropped before the numbers are compared, and the message shows the
        // number without them.
        QTest::newRow("a number another account has, spaces aside")
            << -1 << "Copy"
            << " SV-2 " << QString()
            << "Another money account has the number SV-2: entries name their account by it, so each account needs a "
               "number of its own."
            << "numberBox";
        // An edit can clash as well as an Add: Old card is given the number Checking has.
        QTest::newRow("the first's number") << 2 << QString() << "CH-1" << QString()
                                            << "Another money account has the number CH-1: entries name their account by "
                                               "it, so each account needs a number of its own."
                                            << "numberBox";
        QTest::newRow("an opening balance beyond cents") << 1 << QString() << QString() << "12.345"
                                                         << "'12.345' has more than two decimals: amounts are kept in whole cents"
                                                         << "openingBox";
    }
    void whatIsRefused()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, opening);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        // Taken before the edit, to be compared after Cancel: a refused save followed by Cancel
        // must leave no trace in either table.
        const QStringList before = accounts();
        change(row, name, number, opening);
        press(Role::Save);
        QCOMPARE(Messages::shown().value(0).text, message);
        QVERIFY(window->isEditing());
        QTRY_COMPARE(window->focusWidget()->objectName(), focused); // a refused box takes the focus back a moment later
        press(Role::Cancel);
        QCOMPARE(accounts(), before);
        QVERIFY(!bookData->connection.inTransaction());
    }

    void deleting_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("refusal"); // empty: deleted after asking
        // Entries 1 and 4 name Checking by number; 2 and 5 belong to it for want of another
        // account, and count too.
        QTest::newRow("the first, its entries") << 0 << "The money account Checking cannot be deleted: 4 entries belong to it.";
        QTest::newRow("one entry") << 1 << "The money account Savings cannot be deleted: 1 entry belongs to it.";
        // Old card has no entries, so the refusal is empty and the test takes the branch where the
        // account goes.
        QTest::newRow("no entries") << 2 << QString();
    }
    void deleting()
    {
        QFETCH(int, row);
        QFETCH(QString, refusal);
        const QStringList before = accounts();
        grid()->selectRow(row);
        // A Yes is ready in every row, so an account with entries that was asked about instead of
        // refused would be deleted, and the test would fail.
        Messages::scriptAnswers({true});
        press(Role::Delete);
        QStringList expected = before;
        if (refusal.isEmpty()) {
            QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Delete this money account?"));
            // The list is in code order and so are the rows of the grid here, so the row number
            // also picks the account out of the list.
            expected.removeAt(row);
            // Old card has code 3; its kind and closed mark must go along with it.
            QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM tillbook_money_accounts WHERE Sav_Code = 3")),
                     QStringLiteral("0"));
        } else {
            QCOMPARE(Messages::shown().size(), 1); // nothing is asked
            QCOMPARE(Messages::shown().first().text, refusal);
        }
        QCOMPARE(accounts(), expected);
        // The dataset has to agree with the table after a deletion as well as after a refusal.
        QCOMPARE(bookData->savings.recordCount(), int(expected.size()));
    }

    void theLastAccountIsKept()
    {
        closeWindow();
        book->close();
        // The entries go too, or the refusal could be about them instead of about the last
        // account.
        book->sql({QStringLiteral("DELETE FROM Fluxo"), QStringLiteral("DELETE FROM Savings WHERE Sav_Code > 1")});
        book->open();
        QVERIFY(showWindow());
        press(Role::Delete);
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("The money account Checking cannot be deleted: it is the book's only one, and every entry "
                                "belongs to a money account."));
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Savings")), QStringLiteral("1"));
    }

    // Each control the keys reach tells a screen reader what it is.
    void eachControlHasAnAccessibleName()
    {
        for (QWidget *control : window->findChildren<QWidget *>())
            if (control->focusPolicy() & Qt::TabFocus) {
                // Qt may have no accessible interface for a widget and give null, so the pointer
                // is tested before its name is read. A failure prints the control's object name.
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
                QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
            }
    }

    // Esc with only the kind changed still asks before the change is dropped; the window stays.
    void escAsksWhenOnlyTheKindChanged()
    {
        change(1, {}, {});
        kindChoice()->setCurrentIndex(int(MoneyAccountKind::Card));
        // The Yes drops the change, so the kind expected at the end is the stored one, Savings,
        // not Card.
        Messages::scriptAnswers({true});
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Discard the changes to this record?"));
        QVERIFY(window->isVisible());
        QVERIFY(!window->isEditing());
        QCOMPARE(accounts().value(1), QStringLiteral("2|Savings|SV-2|0|Savings|0"));
    }

    // By keys alone: Add, the boxes in order, the kind by arrow, Closed by Space, then Save.
    void anAccountIsAddedByKeysAlone()
    {
        // Alt with a letter reaches a button only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(window->isEditing()); // a button's letter clicks it a moment later
        // Checks that the focus has arrived at the named box, types there and presses Return,
        // which must move on to the next one. The calls have to follow the order of the boxes in
        // the window.
        const auto typeAndGo = [this](const char *name, const QString &text) {
            QCOMPARE(window->focusWidget(), box(name));
            typeText(box(name), text);
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        };
        typeAndGo("nameBox", QStringLiteral("Wallet"));
        typeAndGo("numberBox", QStringLiteral("CASH-1"));
        typeAndGo("openingBox", QStringLiteral("20"));
        QCOMPARE(window->focusWidget(), kindChoice());
        // Two steps down from the kind a new account starts with lead to Cash, as the stored row
        // shows at the end.
        QTest::keyClick(kindChoice(), Qt::Key_Down);
        QTest::keyClick(kindChoice(), Qt::Key_Down);
        QTest::keyClick(kindChoice(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), closedBox());
        QTest::keyClick(closedBox(), Qt::Key_Space);
        QTest::keyClick(window->focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!window->isEditing());
        noMessage();
        // Code 4 follows the counter's 3, and the closing 1 is the box ticked by Space.
        QCOMPARE(accounts().value(3), QStringLiteral("4|Wallet|CASH-1|20|Cash|1"));
    }
};

// As the class is defined in this .cpp file, what moc makes for it is included after it.
QTEST_MAIN(TestMoneyAccountsWindow)
#include "test_money_accounts_window.moc"
