// The vendors window and the vendor search on a real book.
#include "WindowShown.h"
#include "WindowTest.h"
#include "TypeText.h"
#include "ui/windows/VendorsWindow.h"
#include "ui/windows/VendorSearch.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Drives the vendors window and its search dialog with simulated keys and clicks on an SQLite
// book, then compares what the widgets show, what the datasets in bookData hold and what SQL reads
// back from the tables. Before each test init() opens a book and has vendors() replace the vendor
// rows, set the code counter and show the window, so a test starts with codes 1 to 4 and Acme
// current. Tests that need other rows call vendors() again before they touch the window or create
// a search. Functions ending in _data supply the rows for the test of the same name, which runs
// once per row. Message boxes are checked through Messages, where an answer has to be queued
// before the click that asks for it.
class TestFornecedores : public QObject, WindowTest<VendorsWindow> {
    Q_OBJECT

    DBEdit *nameBox() { return control<DBEdit>("nameBox"); } // the vendor's name
    void vendors(const QStringList &rows)
    {
        // The rows are replaced while window and book are closed, so that opening the book again
        // loads the new ones instead of leaving earlier rows on show.
        closeWindow();
        book->close();
        QStringList statements{QStringLiteral("DELETE FROM Fornecedores")};
        // Each string is pasted in as the whole VALUES list, so it must hold three SQL literals in
        // the order code, name, state, with their own quotes: "3, 'New Acme', NULL".
        for (const QString &r : rows)
            statements << QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Estado) VALUES (%1)").arg(r);
        // The counter becomes the number of rows, which is the highest code only when the codes
        // run from 1 without gaps. Rows such as 7 and 3 leave it at 2, which is good enough for a
        // test that adds no vendor.
        statements << QStringLiteral("UPDATE Informativo SET Inf_Fornecedor = %1").arg(rows.size());
        book->sql(statements);
        book->open();
        QVERIFY(showWindow());
    }
    // Reads the counter from the table, as text. Tests compare it separately from
    // bookData->counters, because the stored value and the one in memory could differ.
    QString counter() { return book->value("SELECT Inf_Fornecedor FROM Informativo"); }

private slots:
    void init()
    {
        openBook();
        vendors({"1, 'Acme', 'NY'", "2, 'Acme Tools', 'CA'", "3, 'New Acme', NULL", "4, 'Zeta', 'TX'"});
        // Tests that go straight to Edit or Delete count on vendor 1, Acme, being the current one.
        bookData->vendors.first();
    }
    // Qt Test calls this after each test, failed ones included, so a window left open by a failed
    // check does not reach the next test.
    void cleanup() { closeAll(); }

    void addThenCancelGivesTheCodeBack()
    {
        click("addButton");
        QVERIFY(control<DBEdit>("nameBox")->hasFocus());
        // The code is taken when Add is clicked, not on saving: the counter goes from 4 to 5
        // before anything is typed.
        QCOMPARE(bookData->counters.vendors->asInteger(), 5);
        typeText(control<DBEdit>("nameBox"), "Dropped");
        click("cancelButton");
        // Cancel has to take back the stored counter as well as the copy in memory. If either
        // stayed at 5, the next vendor could get code 6 and leave a gap.
        QCOMPARE(counter(), QStringLiteral("4"));
        QCOMPARE(bookData->counters.vendors->asInteger(), 4);
        QCOMPARE(book->value("SELECT count(*) FROM Fornecedores"), QStringLiteral("4"));
        // A second Add, this time saved, shows that code 5 really is free again.
        click("addButton");
        typeText(control<DBEdit>("nameBox"), "Kept");
        click("saveButton");
        QCOMPARE(book->value("SELECT For_Codigo FROM Fornecedores WHERE For_Razao = 'Kept'"), QStringLiteral("5"));
        // SQLite gives a comparison as 1 or 0, so "1" means that no two vendors share a code.
        QCOMPARE(book->value("SELECT count(DISTINCT For_Codigo) = count(*) FROM Fornecedores"), QStringLiteral("1"));
        QVERIFY(!bookData->connection.inTransaction());
    }

    void anEmptyVendorKeepsOnlyItsCode()
    {
        click("addButton");
        click("saveButton");
        // Fields left untouched are stored as NULL, not as empty strings. State and country are
        // NULL too, since the preset comes only with reaching their lists. The value helper joins
        // the columns with a bar and writes NULL as <null>.
        QCOMPARE(book->value("SELECT For_Razao, For_CGC, For_Estado, For_Country, For_Memo FROM Fornecedores "
                             "WHERE For_Codigo = 5"),
                 QStringLiteral("<null>|<null>|<null>|<null>|<null>"));
    }

    void reachingTheListsPicksFloridaAndTheUsa()
    {
        click("addButton");
        typeText(control<DBEdit>("nameBox"), "Sunshine Supply");
        // Each key goes to whichever widget has the focus at that moment, so four Tabs walk from
        // the name box to the state list. Setting the focus directly would skip the path a user
        // takes.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), control<DBComboBox>("stateChoice"));
        QCOMPARE(control<DBComboBox>("stateChoice")->currentText(), QStringLiteral("FL"));
        // The preset is in the dataset field before saving, not just on display in the list.
        QCOMPARE(bookData->vendors.region->asString(), QStringLiteral("FL"));
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(control<DBComboBox>("countryChoice")->currentText(), QStringLiteral("USA"));
        click("saveButton");
        QCOMPARE(book->value("SELECT For_Estado, For_Country FROM Fornecedores WHERE For_Razao = 'Sunshine Supply'"),
                 QStringLiteral("FL|USA"));
    }

    // A country's name with a space is typed into the list: the Space goes on with the name, and
    // F4 still drops the list down.
    void aCountryWithASpaceIsTyped()
    {
        click("addButton");
        typeText(control<DBEdit>("nameBox"), "Kiwi Supply");
        auto *country = control<DBComboBox>("countryChoice");
        country->setFocus();
        QTest::keyClick(country, Qt::Key_F4);
        QTRY_VERIFY(country->view()->isVisible());
        // The list is closed again so that the letters go to the box itself, and so that the later
        // visibility check can tell whether the Space opened it.
        country->hidePopup();
        // The keys arrive one at a time. The Space after "New" must count as part of the name; if
        // it dropped the list down, the next check would find the view visible.
        QTest::keyClicks(country, QStringLiteral("New Zealand"));
        QVERIFY(!country->view()->isVisible());
        QCOMPARE(country->currentText(), QStringLiteral("New Zealand"));
        click("saveButton");
        QCOMPARE(book->value("SELECT For_Country FROM Fornecedores WHERE For_Razao = 'Kiwi Supply'"),
                 QStringLiteral("New Zealand"));
    }

    // The preset is for a new vendor: passing through the lists of one already stored never
    // changes its state and country, nor fills them in.
    void passingThroughTheListsKeepsAStoredVendorsStateAndCountry_data()
    {
        // Both columns hold SQL literals, quotes included, because the test pastes them into an
        // UPDATE. That lets one row say NULL and another 'NY'.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("country");
        QTest::newRow("NY, Canada") << "'NY'"
                                    << "'Canada'";
        QTest::newRow("none") << "NULL"
                              << "NULL";
    }
    void passingThroughTheListsKeepsAStoredVendorsStateAndCountry()
    {
        QFETCH(QString, state);
        QFETCH(QString, country);
        book->sql({QStringLiteral("UPDATE Fornecedores SET For_Estado = %1, For_Country = %2 WHERE For_Codigo = 1")
                       .arg(state, country)});
        // The row was changed by SQL, past the dataset, so it is read again before Edit; otherwise
        // the edit would start from the old state and country.
        bookData->vendors.refresh();
        press(Role::Edit); // Acme
        // After Edit the state list is three Tabs away, where a new vendor needs four.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), control<DBComboBox>("stateChoice"));
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), control<DBComboBox>("countryChoice"));
        press(Role::Save);
        // Turns the SQL literals into the form the value helper returns: 'NY' and 'Canada' become
        // NY|Canada, and NULL twice becomes <null>|<null>.
        const QString stored = QString(state + '|' + country).remove('\'').replace("NULL", "<null>");
        QCOMPARE(book->value("SELECT For_Estado, For_Country FROM Fornecedores WHERE For_Codigo = 1"), stored);
    }

    void boxesConvertAndLimitWhatIsTyped_data()
    {
        // A row names the box to type into, the column it is stored in, the text typed and the
        // text expected in the table.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("EIN in upper case") << "einBox"
                                           << "For_CGC"
                                           << "ab-12c"
                                           << "AB-12C";
        QTest::newRow("e-mail in lower case") << "emailBox"
                                              << "For_Email"
                                              << "Info@Acme.COM"
                                              << "info@acme.com";
        QTest::newRow("website in lower case") << "websiteBox"
                                               << "For_Pagina"
                                               << "WWW.Acme.com"
                                               << "www.acme.com";
        // The typed number has 15 characters and the box takes 13, so the last two digits, 7 and
        // 8, are dropped.
        QTest::newRow("13 characters of cell phone") << "cellPhoneBox"
                                                     << "For_ContaCel"
                                                     << "(555) 123-45678"
                                                     << "(555) 123-456";
        QTest::newRow("quotes and other scripts") << "nameBox"
                                                  << "For_Razao"
                                                  << "O'Brien & Söhne 日本"
                                                  << "O'Brien & Söhne 日本";
    }
    void boxesConvertAndLimitWhatIsTyped()
    {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        click("editButton");
        // Selecting everything first makes the typed text replace the old one. Without it the name
        // row would be mixed with the "Acme" already in the box.
        control<DBEdit>(qPrintable(box))->selectAll();
        typeText(control<DBEdit>(qPrintable(box)), typed);
        click("saveButton");
        QCOMPARE(book->value(QStringLiteral("SELECT %1 FROM Fornecedores WHERE For_Codigo = 1").arg(column)), stored);
    }

    void enterInTheNotesMovesToTheList()
    {
        click("editButton");
        control<DBMemo>("notesBox")->setFocus();
        typeText(control<DBMemo>("notesBox"), "line");
        // Return adds no line break to the notes: the text stays "line" and the focus moves on to
        // the grid.
        QTest::keyClick(control<DBMemo>("notesBox"), Qt::Key_Return);
        QCOMPARE(control<DBMemo>("notesBox")->toPlainText(), QStringLiteral("line"));
        QCOMPARE(window->focusWidget(), control<DBGrid>("vendorsGrid"));
    }

    void deleteAsksAndLeavesTheLedgerAlone()
    {
        // A ledger entry that refers to vendor 1 and carries its own copy of the name. It must
        // outlive the vendor.
        book->sql(
            {QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_DestinatarioCodigo, Flx_Destinatario) VALUES (1, 1, 'Acme')")});
        // The question is asked during the click, so the answer has to be waiting beforehand.
        Messages::scriptAnswers({true});
        click("deleteButton");
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Delete"));
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Delete this register?"));
        QCOMPARE(book->value("SELECT count(*) FROM Fornecedores WHERE For_Razao = 'Acme'"), QStringLiteral("0"));
        QCOMPARE(book->value("SELECT Flx_Destinatario FROM Fluxo"), QStringLiteral("Acme"));
        // With Acme gone, the vendor that followed it becomes current.
        QCOMPARE(bookData->vendors.name->asString(), QStringLiteral("Acme Tools"));
    }

    void aNameChangedInTheListIsStoredWhenTheRowIsLeft()
    {
        DatasetModel *model = control<DBGrid>("vendorsGrid")->datasetModel();
        // Model rows count from 0, so row 3 is Zeta, code 4. The change goes into the dataset and
        // starts an edit, while the table still holds the old name.
        QVERIFY(model->setData(model->index(3, 0), QStringLiteral("Zeta Corp")));
        QCOMPARE(bookData->vendors.state(), Dataset::Editing);
        QCOMPARE(book->value("SELECT For_Razao FROM Fornecedores WHERE For_Codigo = 4"), QStringLiteral("Zeta"));
        // Moving to another row is what stores the pending change; no Save is pressed.
        bookData->vendors.first();
        QCOMPARE(book->value("SELECT For_Razao FROM Fornecedores WHERE For_Codigo = 4"), QStringLiteral("Zeta Corp"));
    }

    // The search: choose a name, read the result list, leave it.
    void searchListsEveryNameContainingTheChosenOne_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("current"); // code of the vendor current after Close
        QTest::newRow("Acme") << QStringList{"1, 'Acme', NULL", "2, 'Acme Tools', NULL", "3, 'New Acme', NULL", "4, 'Zeta', NULL"}
                              << "Acme" << QStringList{"1|Acme", "2|Acme Tools", "3|New Acme"} << "1";
        // In an SQL LIKE pattern a percent sign stands for any run of characters, so "100% Pure"
        // used as it is would also find "100X Pure".
        QTest::newRow("percent is a percent sign")
            << QStringList{"1, '100% Pure', NULL", "2, '100X Pure', NULL", "3, 'Pure', NULL"} << "100% Pure"
            << QStringList{"1|100% Pure"} << "1";
        // An underscore in a LIKE pattern matches any one character, which would bring in "AxB" as
        // well.
        QTest::newRow("underscore is an underscore")
            << QStringList{"1, 'A_B', NULL", "2, 'AxB', NULL", "3, 'AB', NULL"} << "A_B" << QStringList{"1|A_B"} << "1";
        QTest::newRow("quotes and other scripts")
            << QStringList{"1, 'O''Brien', NULL", "2, '日本商事', NULL"} << "日本商事" << QStringList{"2|日本商事"} << "2";
        // Code 7 is inserted before code 3 and is expected first, so "first" means the order of
        // the list and not the lowest code.
        QTest::newRow("two of one name: the first")
            << QStringList{"7, 'Twin', NULL", "3, 'Twin', NULL"} << "Twin" << QStringList{"7|Twin", "3|Twin"} << "7";
    }
    void searchListsEveryNameContainingTheChosenOne()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, chosen);
        QFETCH(QStringList, listed);
        QFETCH(QString, current);
        vendors(rows);
        // Starts away from the first vendor. In the Acme case Zeta is current here, so finding
        // code 1 after Close shows that the search moved the dataset.
        bookData->vendors.last();
        VendorSearch search(window);
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        auto *lookup = search.findChild<DBLookupComboBox *>("nameList");
        QCOMPARE(lookup->currentIndex(), -1);
        const int index = lookup->findText(chosen);
        // Setting the index is enough to run the search. The box then clears itself and keeps the
        // focus, so the text must be looked up beforehand and not read back afterwards.
        lookup->setCurrentIndex(index);
        QCOMPARE(lookup->currentText(), QString()); // ready for another name
        QVERIFY(lookup->hasFocus());

        DatasetModel *results = search.findChild<DBGrid *>("resultsGrid")->datasetModel();
        QStringList shown;
        // Columns 0 and 1 of the results are code and name, joined here as in "1|Acme" to match
        // the expected list, order included.
        for (int r = 0; r < results->rowCount(); ++r)
            shown << results->index(r, 0).data().toString() + "|" + results->index(r, 1).data().toString();
        QCOMPARE(shown, listed);
        // Close makes the first result the current vendor, and the name box of the window behind
        // must follow.
        QTest::mouseClick(search.findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        QCOMPARE(bookData->vendors.code->asString(), current);
        QCOMPARE(control<DBEdit>("nameBox")->text(), chosen);
    }

    void doubleClickingAResultMakesThatVendorCurrent()
    {
        VendorSearch search(window);
        search.show();
        auto *lookup = search.findChild<DBLookupComboBox *>("nameList");
        const int index = lookup->findText(QStringLiteral("Acme"));
        lookup->setCurrentIndex(index);
        auto *grid = search.findChild<DBGrid *>("resultsGrid");
        // Acme finds codes 1, 2 and 3, so result row 2 is New Acme. The click is sent to the
        // viewport because visualRect gives its position in viewport coordinates.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
        QVERIFY(!search.isVisible());
        QCOMPARE(bookData->vendors.name->asString(), QStringLiteral("New Acme"));
    }

    void anEmptyTableOffersNothingAndADoubleClickCloses()
    {
        // Leaves no vendors and a counter of 0. It also closes and reopens the window, so the
        // search is created only afterwards, with the new window as its parent.
        vendors({});
        VendorSearch search(window);
        search.show();
        QCOMPARE(search.findChild<DBLookupComboBox *>("nameList")->count(), 0);
        auto *grid = search.findChild<DBGrid *>("resultsGrid");
        // There is no cell to aim at, so the double click lands on the bare middle of the grid.
        // The dialog still closes, with no vendor chosen and no message.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().center());
        QVERIFY(!search.isVisible());
        QVERIFY(bookData->vendors.isEmpty());
        QVERIFY(Messages::shown().isEmpty());
    }

    // A name typed into the list and not yet entered is stored however the window closes, and the
    // list's editor keeps to the field's size.
    void aNameBeingTypedInTheListIsStoredOnClosing_data()
    {
        QTest::addColumn<bool>("byCloseButton");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("close box") << false << "Zeta Corp"
                                   << "Zeta Corp";
        QTest::newRow("Close button") << true << "Zeta Corp"
                                      << "Zeta Corp";
        // The 300 letters are cut to 100, whatever way they got into the editor.
        QTest::newRow("300 characters") << false << QString(300, QLatin1Char('z')) << QString(100, QLatin1Char('z'));
        // The line break becomes a space and the control character with code 1 is dropped, giving
        // "Zeta Corp".
        QTest::newRow("line break and NUL") << false << QStringLiteral("Zeta\nCorp\x01") << "Zeta Corp";
    }
    void aNameBeingTypedInTheListIsStoredOnClosing()
    {
        QFETCH(bool, byCloseButton);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto *grid = control<DBGrid>("vendorsGrid");
        const QModelIndex zeta = grid->model()->index(3, 0);
        // The first click makes the row current and the double click opens the editor in the cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(zeta).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(zeta).center());
        // Gives null when no line edit is open in that cell, and the check below then ends the
        // test before the pointer is used.
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(zeta));
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(typed); // as a paste does
        if (byCloseButton)
            click("closeButton");
        else
            window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(book->value("SELECT For_Razao FROM Fornecedores WHERE For_Codigo = 4"), stored);
        QCOMPARE(bookData->vendors.state(), Dataset::Browsing);
        // Finds vendor 4 by its code, so the check does not depend on which row is current after
        // closing.
        bookData->vendors.locate(QStringLiteral("For_Codigo"), 4);
        QCOMPARE(bookData->vendors.name->asString(), stored);
    }

    void aVendorDeletedMeanwhileIsNotShownAsSaved()
    {
        // The row goes by SQL, past the dataset, which therefore still lets the vendor be edited.
        // Only the save can discover that it is gone.
        book->sql({QStringLiteral("DELETE FROM Fornecedores WHERE For_Codigo = 1")}); // Acme, still shown
        click("editButton");
        typeText(control<DBEdit>("einBox"), "12");
        click("saveButton");
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains("no longer in the book"), qPrintable(Messages::shown().first().text));
        // the edit state ends: nothing typed next can land on another vendor
        QVERIFY(!window->isEditing());
        QVERIFY(!bookData->connection.inTransaction());
        QCOMPARE(bookData->vendors.state(), Dataset::Browsing);
        // The dataset has dropped the missing vendor too: three records are left and code 1 can no
        // longer be found.
        QCOMPARE(bookData->vendors.recordCount(), 3);
        QVERIFY(!bookData->vendors.locate(QStringLiteral("For_Codigo"), 1));
        // None of the starting rows sets For_CGC, so a count above 0 would mean that the "12" was
        // stored with another vendor.
        QCOMPARE(book->value("SELECT count(*) FROM Fornecedores WHERE For_CGC IS NOT NULL"), QStringLiteral("0"));
    }

    // A vendor's entries carry its name: a rename saved reaches them all, a rename cancelled none.
    void aRenameReachesTheVendorsEntries_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("names");
        // Expected names of entries 1 to 3 in code order. Entries 1 and 3 belong to vendor 1 and
        // change together; entry 2 belongs to vendor 2 and must stay as it is.
        QTest::newRow("saved") << true << QStringList{"Acme Corp", "Acme Tools", "Acme Corp"};
        QTest::newRow("cancelled") << false << QStringList{"Acme", "Acme Tools", "Acme"};
    }
    void aRenameReachesTheVendorsEntries()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, names);
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_DestinatarioCodigo, Flx_Destinatario) VALUES "
                                  "(1, 1, 'Acme'), (2, 2, 'Acme Tools'), (3, 1, 'Acme')")});
        // The entries were added by SQL, so the ledger dataset has to read them before the rename.
        bookData->ledger.refresh();
        press(Role::Edit); // Acme
        auto *name = nameBox();
        name->setFocus();
        // Puts the cursor behind "Acme" and drops any selection, so that " Corp" is added to the
        // name and does not replace it.
        QTest::keyClick(name, Qt::Key_End);
        typeText(name, " Corp");
        press(save ? Role::Save : Role::Cancel);
        // value(0) gives an empty message when there is none, which is the expected case; first()
        // needs at least one element.
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(book->rows("SELECT Flx_Destinatario FROM Fluxo ORDER BY Flx_Codigo"), names);
        bookData->ledger.first();
        // The ledger dataset has to agree with the table without being refreshed by the test.
        QCOMPARE(bookData->ledger.vendorName->asString(), names.first());
        QVERIFY(!bookData->connection.inTransaction());
    }

    void theStateRuleIsForEnteringNotForTheFocusComingBack()
    {
        press(Role::Add);
        typeText(nameBox(), "Sunshine Supply");
        auto *state = control<DBComboBox>("stateChoice");
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), state);
        QCOMPARE(state->currentText(), QStringLiteral("FL"));
        // Moves from the preset FL to GA, a value that the preset would visibly overwrite if it
        // were applied again.
        QTest::keyClick(state, Qt::Key_Down); // GA
        QCOMPARE(bookData->vendors.region->asString(), QStringLiteral("GA"));

        // Another window takes the activation away and gives it back, so the state list loses and
        // regains the focus without anyone tabbing into it.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The focus comes back through window events, so the check is repeated until it holds or
        // the time runs out.
        QTRY_VERIFY(state->hasFocus());
        QCOMPARE(state->currentText(), QStringLiteral("GA"));
        press(Role::Save);
        QCOMPARE(book->value("SELECT For_Estado FROM Fornecedores WHERE For_Razao = 'Sunshine Supply'"), QStringLiteral("GA"));
    }

    // Another program holding the book while the list paints: the cells stay empty, one error is
    // shown, and the list is right again once the book is free.
    void aListPaintedWhileTheBookIsLockedRecovers()
    {
        // Enough rows that the last ones lie far below the visible part of the grid. The number is
        // padded to three digits, so row 1 is "Vendor 001".
        QStringList many;
        for (int i = 1; i <= 400; ++i)
            many << QStringLiteral("%1, 'Vendor %2', NULL").arg(i).arg(i, 3, 10, QLatin1Char('0'));
        vendors(many);
        auto *grid = control<DBGrid>("vendorsGrid");
        // A second connection to the same file, under its own name, plays the other program. BEGIN
        // EXCLUSIVE holds the lock until the COMMIT below.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(book->path());
        QVERIFY(holder.open());
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));

        grid->scrollToBottom();
        QElapsedTimer painting;
        painting.start();
        // repaint() paints before it returns, so the timer covers the reading of the cells;
        // update() would only queue the painting.
        grid->viewport()->repaint();
        QVERIFY2(painting.elapsed() < 1000, "painting waited for the lock"); // the book waits 3 s for writes
        const QModelIndex last = grid->model()->index(399, 0);
        QCOMPARE(grid->model()->data(last).toString(), QString());
        // Many cells fail to load, yet just one message may appear. It can arrive after the
        // painting, hence the repeated check.
        QTRY_COMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains("in use by another program"),
                 qPrintable(Messages::shown().first().text));

        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("COMMIT")));
        holder.close();
        // Qt wants no handle to a connection left when it is removed, so the variable is emptied
        // first.
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // The test refreshes nothing here: the cell has to fill by itself within 10 seconds of the
        // lock going.
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->data(last).toString(), QStringLiteral("Vendor 400"), 10000);
        grid->viewport()->repaint();
        QCOMPARE(Messages::shown().size(), 1);
    }

    void theCounterAtItsHighestGivesNoCode()
    {
        // This is the largest signed 64-bit integer, so there is no next code. The value is set by
        // SQL with no refresh, so the message also shows that Add goes by the stored counter and
        // not by the 4 read earlier.
        book->sql({QStringLiteral("UPDATE Informativo SET Inf_Fornecedor = 9223372036854775807")});
        click("addButton");
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains("highest value"), qPrintable(Messages::shown().first().text));
        // The refused Add leaves nothing behind: no edit, no open transaction, no new row and a
        // counter that has not wrapped round.
        QVERIFY(!window->isEditing());
        QVERIFY(!bookData->connection.inTransaction());
        QCOMPARE(book->value("SELECT count(*) FROM Fornecedores"), QStringLiteral("4"));
        QCOMPARE(counter(), QStringLiteral("9223372036854775807"));
    }

    void headingsAndLabelsShowTheirWholeText()
    {
        VendorSearch search(window);
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        // Both pointers are cast to QWidget so that the braces form a list of one type.
        for (QWidget *w : {static_cast<QWidget *>(window), static_cast<QWidget *>(&search)}) {
            for (QLabel *label : w->findChildren<QLabel *>()) {
                if (label->text().isEmpty())
                    continue;
                // Measures the text in the label's own font against the width inside its margins;
                // a wider text would be cut off on screen.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(label->text()));
            }
        }
    }

    void theSearchButtonOpensTheSearch()
    {
        // Queued before the click because the search runs its own event loop while the click is
        // still being handled. The timer fires inside that loop and closes the dialog, which lets
        // the click return.
        QTimer::singleShot(0, this, [] {
            QVERIFY(windowShown<VendorSearch>());
            windowShown<VendorSearch>()->accept();
        });
        click("searchButton");
        QVERIFY(!windowShown<VendorSearch>());
    }
};

// Generates a main() that creates the application object and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestFornecedores)
#include "test_vendors_window.moc"
