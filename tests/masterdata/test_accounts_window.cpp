// The accounts window on a real book.
#include "WindowTest.h"
#include "TypeText.h"
#include "core/Clock.h"
#include "ui/windows/AccountsWindow.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"

#include <QPushButton>
#include <QRadioButton>

// Drives the accounts window by its buttons, keys and grid, then checks the outcome in the stored
// rows, in the datasets of bookData and in the controls themselves. Each test starts from init,
// which fixes the clock, opens a book of four known accounts and shows the window on Bills. Tests
// that need another book close the window, then the book, change rows by SQL and open both again
// in the reverse order. New codes come from the Inf_Contas counter, so the codes expected in the
// tests follow from its starting value of 4.
class TestContas : public QObject, WindowTest<AccountsWindow> {
    Q_OBJECT

    DBEdit *description() { return control<DBEdit>("nameBox"); }
    DBRadioGroup *choice() { return control<DBRadioGroup>("kindChoice"); }
    // Gives the account's row as one string, its columns joined by '|' in the order of the SELECT:
    // "2|C|P|0|2020-01-02" is code 2, letters C and P, savings 0 and the date. Tests cut single
    // columns out with section(), so a change of the column order breaks them. A name without a
    // row gives "<no row>".
    QString account(const QString &name)
    {
        return book->value(QStringLiteral("SELECT Acc_Codigo, Acc_DC, Acc_PR, Acc_Savings, Acc_DataInclusao FROM Contas "
                                          "WHERE Acc_Name = '%1'")
                               .arg(name));
    }

private slots:
    void init()
    {
        // A new account is stored with the current date, so the clock has to stand still for
        // addThenSave to expect 2026-03-05.
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        // The rows are chosen for the tests: Bills alone has savings that are not 0, Pay joins the
        // letters C and P, which do not belong together, and Odd has letters that match neither
        // kind. The counter equals the highest code, so the next account gets 5.
        openBook(
            {QStringLiteral("DELETE FROM Contas"),
             QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR, Acc_DataInclusao, Acc_Savings) VALUES "
                            "(1, 'Bills', 'D', 'P', '2020-01-01', 7), (2, 'Pay', 'C', 'P', '2020-01-02', 0), "
                            "(3, 'Rent', 'D', 'P', '2020-01-03', 0), (4, 'Odd', 'X', 'Q', '2020-01-04', 0)"),
             QStringLiteral("UPDATE Informativo SET Inf_Contas = 4")});
        // Tests that click Edit or Delete at once rely on account 1 being current when the window
        // is shown.
        bookData->accounts.first(); // Bills
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // An account's entries carry its name: a rename saved reaches them all, and nothing else of
    // them changes (a change of kind is never carried to saved entries).
    void aRenameReachesTheAccountsEntries()
    {
        // The second entry belongs to Rent, so a rename that reached too far would show in its
        // row.
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_AccCodigo, Flx_AccName, Flx_DC, Flx_Valor) VALUES "
                                  "(1, 1, 'Bills', 'D', -5), (2, 3, 'Rent', 'D', -7)")});
        // The entries were inserted by SQL, past the ledger dataset, which has to read them before
        // the rename.
        bookData->ledger.refresh();
        press(Role::Edit); // Bills
        description()->setFocus();
        description()->selectAll();
        QTest::keyClicks(description(), QStringLiteral("Utility Bills"));
        press(Role::Save);
        // On failure the text of the first message is printed; value(0) gives an empty one when
        // the list is empty, where first() must not be called.
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(book->rows("SELECT Flx_AccName, Flx_DC, Flx_Valor FROM Fluxo ORDER BY Flx_Codigo"),
                 (QStringList{"Utility Bills|D|-5", "Rent|D|-7"}));
    }

    void statesOfTheControls()
    {
        QCOMPARE(window->focusWidget(), button("addButton"));
        // Lists what the user can use at the moment, in a fixed order: the buttons, then the two
        // inputs, then the navigator. The comparison of lists minds the order, so expected lists
        // must keep it. The description counts by its read-only flag, the others by being enabled.
        auto state = [&] {
            QStringList on;
            for (const char *name :
                 {"addButton", "editButton", "deleteButton", "saveButton", "cancelButton", "helpButton", "closeButton"})
                if (button(name)->isEnabled())
                    on << name;
            if (!description()->isReadOnly())
                on << "nameBox";
            if (choice()->isEnabled())
                on << "kindChoice";
            if (window->findChild<QWidget *>("navigator")->isEnabled())
                on << "navigator";
            return on;
        };
        QCOMPARE(state(), (QStringList{"addButton", "editButton", "deleteButton", "helpButton", "closeButton", "navigator"}));
        click("editButton");
        // Help alone is in both lists. While editing, Close and the navigator are off, which
        // leaves Save and Cancel as the buttons that end the edit.
        QCOMPARE(state(), (QStringList{"saveButton", "cancelButton", "helpButton", "nameBox", "kindChoice"}));
        QVERIFY(description()->hasFocus());
        click("cancelButton");
        QCOMPARE(state(), (QStringList{"addButton", "editButton", "deleteButton", "helpButton", "closeButton", "navigator"}));
        QVERIFY(button("addButton")->hasFocus());
    }

    void addThenSave()
    {
        click("addButton");
        QVERIFY(description()->hasFocus());
        // Item 0 is the payable kind, which is why the account saved below has the letters D and P
        // without a choice being made.
        QCOMPARE(choice()->itemIndex(), 0);
        typeText(description(), "Groceries");
        click("saveButton");
        // Code 5 is the counter's 4 plus one, and the date is the one set in init.
        QCOMPARE(account("Groceries"), QStringLiteral("5|D|P|0|2026-03-05"));
        QCOMPARE(book->value("SELECT Inf_Contas FROM Informativo"), QStringLiteral("5"));
        QVERIFY(!bookData->connection.inTransaction());
        // After the save the dataset still stands on the new account, not on the one that was
        // current before Add.
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Groceries"));
    }

    void addThenCancelStillUsesUpTheCode()
    {
        click("addButton");
        typeText(description(), "Not kept");
        click("cancelButton");
        QCOMPARE(account("Not kept"), QStringLiteral("<no row>"));
        // Cancel takes back the row but not the counter's step: 4 became 5 with the first Add and
        // stays 5, so the account kept below gets 6.
        QCOMPARE(book->value("SELECT Inf_Contas FROM Informativo"), QStringLiteral("5"));
        QVERIFY(!bookData->connection.inTransaction());
        click("addButton");
        typeText(description(), "Kept");
        click("saveButton");
        QCOMPARE(account("Kept").section('|', 0, 0), QStringLiteral("6"));
    }

    // the counters' row is made on opening, above the codes the book holds
    void theFirstCodeOfABookWithoutCounters()
    {
        // The order matters: the window lets go of the book before it is closed, the row is
        // deleted while the book is closed, and opening it again is what makes the new counters'
        // row.
        closeWindow();
        book->close();
        book->sql({QStringLiteral("DELETE FROM Informativo")});
        book->open();
        QVERIFY(showWindow());
        click("addButton");
        typeText(description(), "First");
        click("saveButton");
        // The highest code in Contas is 4, so the counter made on opening starts there and the
        // first account gets 5. Reading with rows() also shows that there is a single counters'
        // row.
        QCOMPARE(account("First").section('|', 0, 0), QStringLiteral("5"));
        QCOMPARE(book->rows("SELECT Inf_Contas FROM Informativo"), QStringList{"5"});
    }

    void editToReceivableKeepsCodeAndDate()
    {
        click("editButton");
        choice()->findChild<QRadioButton *>("Receivable")->click();
        click("saveButton");
        // The choice sets both letters, D to C and P to R. Savings goes from 7 to 0 in the same
        // save, while code and date stay.
        QCOMPARE(account("Bills"), QStringLiteral("1|C|R|0|2020-01-01"));
    }

    void anEmptyDescriptionIsSaved()
    {
        click("addButton");
        click("saveButton");
        // Either NULL or an empty text passes, so the test does not settle which of the two is
        // stored.
        QCOMPARE(book->value("SELECT Acc_Codigo FROM Contas WHERE Acc_Name IS NULL OR Acc_Name = ''"), QStringLiteral("5"));
    }

    void aReceivableShownWithAPayableLetterIsMended()
    {
        window->findChild<DBGrid *>("accountsGrid")->selectRow(2); // Pay, after Bills and Odd
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Pay"));
        // Showing the account is enough to set its field to R, to go with the letter C. The table
        // still holds P until the move to the next account posts the record.
        QCOMPARE(bookData->accounts.payOrReceive->asString(), QStringLiteral("R"));
        QCOMPARE(account("Pay"), QStringLiteral("2|C|P|0|2020-01-02")); // stored when left
        bookData->accounts.next();
        QCOMPARE(account("Pay"), QStringLiteral("2|C|R|0|2020-01-02"));
        // Rent was shown as well, but its letters D and P already agree, so its row stays as it
        // was.
        QCOMPARE(account("Rent"), QStringLiteral("3|D|P|0|2020-01-03"));
    }

    void saveWithoutAChoiceAsks()
    {
        // The letter X of this account matches no item of the choice, so the edit begins with
        // nothing checked.
        bookData->accounts.locate(QStringLiteral("Acc_Name"), QStringLiteral("Odd"));
        click("editButton");
        click("saveButton");
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Please Select Credit or Debit to Account"));
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Information);
        // A refused save leaves everything open: the edit and its transaction go on, and the focus
        // is on the choice that is missing. Cancel then leaves X and Q as they were stored.
        QVERIFY(window->isEditing());
        QVERIFY(bookData->connection.inTransaction());
        QVERIFY(choice()->hasFocus());
        click("cancelButton");
        QCOMPARE(account("Odd"), QStringLiteral("4|X|Q|0|2020-01-04"));
    }

    void enterInTheDescriptionMovesToTheChoice()
    {
        click("editButton");
        QTest::keyClick(description(), Qt::Key_Return);
        QCOMPARE(description()->text(), QStringLiteral("Bills"));
        // The focus may rest on the group itself or on a radio button inside it; both count as
        // having moved on.
        QVERIFY(choice()->isAncestorOf(window->focusWidget()) || choice()->hasFocus());
    }

    // By keys alone: Tab from the description lands on the kind that is checked and the arrows
    // change it, also when an earlier choice by arrow left Qt's tab stop on the other item.
    void theKindIsChosenByKeysAlone()
    {
        // Qt passes Alt and a letter to the buttons of the active window, so the keys below would
        // do nothing before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto focused = [this] { return qobject_cast<QRadioButton *>(window->focusWidget()); };
        // Adds one account by keys and saves it. With an arrow given, the kind moves from Payable
        // to Receivable; with nullopt it stays as a new account has it.
        const auto add = [&](const QString &name, std::optional<Qt::Key> arrow) {
            QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(bookData->accounts.editing()); // a button's letter clicks it a moment later
            // The name goes to whatever has the focus, not to a box picked by the test, so it is
            // stored rightly only if Add put the focus on the description.
            QTest::keyClicks(window->focusWidget(), name);
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            QVERIFY(focused());
            QCOMPARE(focused()->objectName(), QStringLiteral("Payable")); // a new account starts payable
            QVERIFY(focused()->isChecked());
            if (arrow) {
                QTest::keyClick(focused(), *arrow);
                QCOMPARE(focused()->objectName(), QStringLiteral("Receivable"));
                QVERIFY(focused()->isChecked());
            }
            QTest::keyClick(window->focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(!bookData->accounts.editing());
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        };
        // The second account is added after an arrow has left Receivable as the last choice, and
        // must still start on Payable. The third is saved without an arrow, to show that Payable
        // is also what gets stored.
        add(QStringLiteral("Salary"), Qt::Key_Down);
        add(QStringLiteral("Wages"), Qt::Key_Down);
        add(QStringLiteral("Fuel"), std::nullopt);
        QCOMPARE(account("Salary").section('|', 1, 2), QStringLiteral("C|R"));
        QCOMPARE(account("Wages").section('|', 1, 2), QStringLiteral("C|R"));
        QCOMPARE(account("Fuel").section('|', 1, 2), QStringLiteral("D|P"));

        // an edit starts from the account's own kind
        QVERIFY(bookData->accounts.locate(AccountColumn::name, QStringLiteral("Wages")));
        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(bookData->accounts.editing());
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QVERIFY(focused() && focused()->isChecked());
        QCOMPARE(focused()->objectName(), QStringLiteral("Receivable"));
        // Up goes back from Receivable to Payable, so the saved letters turn from C and R to D and
        // P.
        QTest::keyClick(focused(), Qt::Key_Up);
        QTest::keyClick(window->focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!bookData->accounts.editing());
        QCOMPARE(account("Wages").section('|', 1, 2), QStringLiteral("D|P"));
    }

    void deleteAsksFirst_data()
    {
        // The one column is both the answer given and the outcome expected: the account is gone
        // exactly when the answer is Yes.
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        // This entry names the account being deleted; the count at the end shows that it outlives
        // the account.
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_AccCodigo, Flx_AccName) VALUES (1, 1, 'Bills')")});
        // The answer has to be waiting before the click, since the question comes up while the
        // click is being handled.
        Messages::scriptAnswers({yes});
        click("deleteButton");
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Delete"));
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Delete register?"));
        QCOMPARE(account("Bills") == QStringLiteral("<no row>"), yes);
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("1"));
    }

    void deleteOnAnEmptyTableDoesNothing()
    {
        closeWindow();
        book->close();
        book->sql({QStringLiteral("DELETE FROM Contas")});
        book->open();
        QVERIFY(showWindow());
        click("deleteButton");
        click("editButton");
        QVERIFY(Messages::shown().isEmpty());
        // With no account to act on, Delete asks nothing and Edit does not begin an edit.
        QVERIFY(!window->isEditing());
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("0"));
    }

    // The account posted by moving in the list stays in the transaction: Save commits it, Cancel
    // rolls it back.
    void movingInTheListWhileEditingStaysInTheTransaction_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kept"); // the name account 1 has after it
        QTest::newRow("Save") << "saveButton"
                              << "Bills changed";
        QTest::newRow("Cancel") << "cancelButton"
                                << "Bills";
    }
    void movingInTheListWhileEditingStaysInTheTransaction()
    {
        QFETCH(QString, command);
        QFETCH(QString, kept);
        click("editButton");
        description()->selectAll();
        typeText(description(), "Bills changed");
        window->findChild<DBGrid *>("accountsGrid")->selectRow(3); // posts the pending account
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Rent"));
        // click() wants a C string; the temporary bytes made here live until the call is over,
        // which is long enough.
        click(command.toLatin1().constData());
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QVERIFY(!window->isEditing());
        QVERIFY(!bookData->connection.inTransaction());
        QCOMPARE(book->value("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = 1"), kept);
    }

    // Esc while editing leaves the record only; the close box cancels and closes.
    void closingWhileEditingAsksOnlyForChangesAndActsAsCancel_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("cancels");
        QTest::addColumn<bool>("closes");
        // In the rows with nothing typed no question is expected, so their answer column has no
        // effect.
        QTest::newRow("close box, nothing typed") << false << false << false << true << true;
        QTest::newRow("Esc, nothing typed") << true << false << false << true << false;
        QTest::newRow("close box, typed, No stays") << false << true << false << false << false;
        QTest::newRow("close box, typed, Yes cancels") << false << true << true << true << true;
        QTest::newRow("Esc, typed, No stays") << true << true << false << false << false;
        QTest::newRow("Esc, typed, Yes cancels") << true << true << true << true << false;
    }
    void closingWhileEditingAsksOnlyForChangesAndActsAsCancel()
    {
        QFETCH(bool, byEsc);
        QFETCH(bool, typed);
        QFETCH(bool, answer);
        QFETCH(bool, cancels);
        QFETCH(bool, closes);
        click("addButton");
        if (typed)
            QTest::keyClicks(description(), "Abandoned"); // still in the box, not yet in its field
        Messages::scriptAnswers({answer});
        if (byEsc)
            QTest::keyClick(window->findChild<DBRadioGroup *>("kindChoice")->focusProxy(), Qt::Key_Escape);
        else
            window->close();
        const bool asked = !Messages::shown().isEmpty();
        // An Add with nothing typed is not a change worth asking about, though the dataset is
        // already inserting.
        QCOMPARE(asked, typed);
        if (asked)
            QCOMPARE(Messages::shown().first().text, QStringLiteral("Discard the changes to this record?"));
        QCOMPARE(window->isVisible(), !closes);
        QCOMPARE(window->isEditing(), !cancels);
        QCOMPARE(bookData->connection.inTransaction(), !cancels);
        QCOMPARE(bookData->accounts.state(), cancels ? Dataset::Browsing : Dataset::Inserting);
        // After a No the record must still be usable: the text is in the box, and Save stores it,
        // so the count below is 1 instead of 0.
        if (!cancels) {
            QCOMPARE(description()->text(), QStringLiteral("Abandoned"));
            click("saveButton");
        }
        QCOMPARE(book->value("SELECT count(*) FROM Contas WHERE Acc_Name = 'Abandoned'"), cancels ? "0" : "1");
    }
};

// The test class is defined in a .cpp file, so the code moc makes for Q_OBJECT has to be included
// below it.
QTEST_MAIN(TestContas)
#include "test_accounts_window.moc"
