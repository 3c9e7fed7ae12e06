// The data-aware controls against a real table.
#include "TestBook.h"
#include "TypeText.h"
#include "core/DataError.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Look.h"
#include "ui/controls/Messages.h"

#include <QAccessible>
#include <QRadioButton>
#include <QTextBlock>
#include <cmath>

// Creates data-aware controls on fields of a real book, changes them by keys, insertion,
// accessibility calls or direct calls, and compares what the control shows with the dataset's
// field, its state and the stored row. Qt Test runs init() and cleanup() around every test
// function and data row, so a change made by one test does not reach the next. Typed text moves in
// stages: the first key puts the dataset into Editing, leaving the box writes the field, and
// post() writes the row that stored() reads back. Tests reach the open book through bookData,
// which is usable after book->open().
class TestBoundControls : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    // Declared after book, so even without cleanup() the window and the controls it owns would be
    // destroyed first.
    std::unique_ptr<FormWindow> window;
    // Owned by window->body(), so the pointer is stale from cleanup() until the next init().
    QLineEdit *other = nullptr; // somewhere to move the focus to

    // The box belongs to window->body(), so callers must not delete it. The field has to be one of
    // the accounts table, as the box is bound to accountsSource.
    DBEdit *editFor(const QString &field, std::optional<TextValidator::Case> letterCase = std::nullopt)
    {
        auto *box = new DBEdit(window->body());
        box->setDataField(bookData->accountsSource, field);
        // Set after the binding, when the stored text may already be in the box;
        // aStoredValueIsShownAsTheBookHoldsIt() relies on that text not being recased here.
        if (letterCase)
            box->setLetterCase(*letterCase);
        // A child added to a window that is already visible stays hidden until shown, and a hidden
        // widget cannot take the focus.
        box->show();
        box->setFocus();
        return box;
    }
    // Asks the book by SQL instead of the dataset, so it proves what was written. The row is the
    // one the accounts cursor is on: call it after post() and before moving the cursor. The field
    // name becomes part of the SQL text, so it must be a real column name.
    QString stored(const QString &field)
    {
        return book->value(
            QStringLiteral("SELECT %1 FROM Contas WHERE Acc_Codigo = %2").arg(field).arg(bookData->accounts.code->asInteger()));
    }

private slots:
    void init()
    {
        // Comes first so that a message raised later is recorded for Messages::shown() and does
        // not hold up the run waiting for an answer.
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        book->open();
        window = std::make_unique<FormWindow>(QStringLiteral("Test"), QPixmap(), QSize(400, 300));
        other = new QLineEdit(window->body());
        window->show();
        // Focus changes reach widgets properly only in an active window; without this wait, the
        // tests that leave a box by moving the focus could fail at random.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Gives the edits a current row, and stored() a key to look up.
        bookData->accounts.first();
    }
    void cleanup()
    {
        // The window goes first because its controls are bound to data sources of the open book.
        window.reset();
        book.reset();
    }

    void typedTextIsCutAndCased_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("letterCase"); // -1 none, else TextValidator::Case
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Ten characters over the limit, so the last ten must be dropped.
        QTest::newRow("60 characters of a name") << "Acc_Name" << -1 << QString(70, 'n') << QString(60, 'n');
        QTest::newRow("a one-letter flag holds two") << "Acc_DC" << -1 << "DCX"
                                                     << "DC";
        QTest::newRow("upper case") << "Acc_Name" << int(TextValidator::Upper) << "ein 12-ab"
                                    << "EIN 12-AB";
        QTest::newRow("lower case") << "Acc_Name" << int(TextValidator::Lower) << "Mail@Example.COM"
                                    << "mail@example.com";
        // The apostrophes would end a string literal if a value were spliced into SQL, so this row
        // also checks that posting carries them through intact.
        QTest::newRow("non-ASCII and quotes") << "Acc_Name" << -1 << "Café 'Müller' 日本"
                                              << "Café 'Müller' 日本";
    }
    void typedTextIsCutAndCased()
    {
        QFETCH(QString, field);
        QFETCH(int, letterCase);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // The enum travels through the data table as an int, with -1 turned back into "no letter
        // case" here.
        DBEdit *box = editFor(field, letterCase < 0 ? std::nullopt : std::optional(TextValidator::Case(letterCase)));
        // Typing then replaces the stored name; otherwise the old text would use up part of the
        // limit.
        box->selectAll();
        typeText(box, typed);
        QCOMPARE(box->text(), kept);
        // Typing alone must open the edit, before the box is left or anything is posted.
        QCOMPARE(bookData->accounts.state(), Dataset::Editing);
        other->setFocus(); // leaving the box writes the field
        QCOMPARE(bookData->accounts.field(field)->asString(), kept);
        bookData->accounts.post();
        QCOMPARE(stored(field), kept);
    }

    // However text arrives (here pasted), a one-line box keeps one line and never cuts a
    // character in two.
    void pastedTextIsOneLineAndCutWhole_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // One character but two QChars, a surrogate pair, so counting QString units would give the
        // wrong limit.
        const QString emoji = QStringLiteral("\U0001F600");
        const QString accented = QStringLiteral("e\u0301"); // e and a combining accent: one letter
        // 59 letters and the emoji are 60 characters although the QString holds 61 units, so
        // nothing is cut.
        QTest::newRow("an emoji as the 60th character") << QString(59, 'n') + emoji << QString(59, 'n') + emoji;
        QTest::newRow("an emoji past the limit") << QString(60, 'n') + emoji << QString(60, 'n');
        QTest::newRow("an emoji across the limit") << QString(59, 'n') + emoji + emoji << QString(59, 'n') + emoji;
        // The plain e would fit as the 60th character, but its accent would not. The two are
        // dropped together, since keeping the e alone would change the letter.
        QTest::newRow("an accent across the limit") << QString(59, 'n') + accented << QString(59, 'n');
        // The pair \r\n turns into one blank, not two.
        QTest::newRow("line breaks become blanks") << "Rent\r\nand\nbills"
                                                   << "Rent and bills";
        // Built from pieces because "\x07al" would be read as the longer escape \x07a, and a zero
        // inside a plain literal would end it early. The removed characters leave no blank behind.
        QTest::newRow("control characters go") << QStringLiteral("Rent") + QChar(0) + "\x07" + "al"
                                               << "Rental";
        // U+202E, the right-to-left override, is a formatting character and must not be removed
        // along with the control characters.
        QTest::newRow("right-to-left text stays") << "\u05E9\u05DB\u05E8 \u202Erent"
                                                  << "\u05E9\u05DB\u05E8 \u202Erent";
    }
    void pastedTextIsOneLineAndCutWhole()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        DBEdit *box = editFor(QStringLiteral("Acc_Name"));
        box->selectAll();
        // Replaces the selection in a single step, as a paste does, so the whole text arrives at
        // once and not key by key.
        box->insert(pasted);
        QCOMPARE(box->text(), kept);
        // The box still has the focus, so posting has to collect its text.
        bookData->accounts.post();
        QCOMPARE(stored("Acc_Name"), kept);
    }

    // Past the limit, what is being typed or pasted is cut, never the text already there, and
    // the cursor stays after what was put in.
    void aFullBoxKeepsItsText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        // 59 letters and the Z make 60, so there is no room: the x is refused, the Z is not pushed
        // out and the cursor stays at 0.
        QTest::newRow("typing into a full box") << QString(59, 'a') + "Z" << 0 << "x" << QString(59, 'a') + "Z" << 0;
        // 59 characters leave room for one, so of "xyz" only the x goes in, before the Z, and the
        // cursor moves from 58 to 59.
        QTest::newRow("a paste that fits in part") << QString(58, 'a') + "Z" << 58 << "xyz" << QString(58, 'a') + "xZ" << 59;
        // Five characters go in and three remain, "a b", so the cursor must land at 3 and not at
        // 5. The literal is split because \x01b would be read as a single escape.
        QTest::newRow("a cleaned paste") << "XYZ" << 0
                                         << "a\r\n\x01"
                                            "b"
                                         << "a bXYZ" << 3;
    }
    void aFullBoxKeepsItsText()
    {
        QFETCH(QString, before);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        DBEdit *box = editFor(QStringLiteral("Acc_Name"));
        box->selectAll();
        box->insert(before);
        // Has to follow insert(before), which moves the cursor to the end of what it put in.
        box->setCursorPosition(at);
        // A single character goes through the key events and longer text through insert(), so both
        // ways in are held to the same limit.
        if (pasted.size() == 1)
            QTest::keyClicks(box, pasted);
        else
            box->insert(pasted);
        QCOMPARE(box->text(), after);
        QCOMPARE(box->cursorPosition(), cursor);
    }

    void aStoredValueIsShownAsTheBookHoldsIt()
    {
        book->sql({QStringLiteral("UPDATE Contas SET Acc_Name = 'mixed Case' WHERE Acc_Codigo = %1")
                       .arg(bookData->accounts.code->asInteger())});
        // The UPDATE went around the dataset, which has to read the row again to see it.
        bookData->accounts.refresh();
        DBEdit *box = editFor(QStringLiteral("Acc_Name"), TextValidator::Upper);
        QCOMPARE(box->text(), QStringLiteral("mixed Case"));
        // Showing a value must not count as a change; a box that recased it on loading would open
        // an edit nobody asked for.
        QCOMPARE(bookData->accounts.state(), Dataset::Browsing);
    }

    // What assistive technology does to a control is stored as what the user does.
    void assistiveTechnologyChangesAreStored()
    {
        // Mortgage holds "D", so toggling Receivable, item 1 with the value "C", is a real change.
        bookData->accounts.locate(QStringLiteral("Acc_Name"), QStringLiteral("Mortgage"));
        auto *group = new DBRadioGroup(QStringLiteral("P/R"), {QStringLiteral("Payable"), QStringLiteral("Receivable")},
                                       {QStringLiteral("D"), QStringLiteral("C")}, window->body());
        group->setDataField(bookData->accountsSource, QStringLiteral("Acc_DC"));
        DBEdit *box = editFor(QStringLiteral("Acc_Name"));
        group->show();

        // The button is found by its object name, so this depends on the group naming its buttons
        // after their captions.
        QAccessibleInterface *receivable = QAccessible::queryAccessibleInterface(group->findChild<QRadioButton *>("Receivable"));
        QVERIFY(receivable && receivable->actionInterface());
        receivable->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(group->itemIndex(), 1);
        QAccessible::queryAccessibleInterface(box)->setText(QAccessible::Value, QStringLiteral("Home loan"));
        QCOMPARE(box->text(), QStringLiteral("Home loan"));
        // One post writes both changes, as the two controls share the same row.
        bookData->accounts.post();
        QCOMPARE(stored("Acc_DC"), QStringLiteral("C"));
        QCOMPARE(stored("Acc_Name"), QStringLiteral("Home loan"));

        // a locked control takes nothing, from anyone
        group->setEnabled(false);
        box->setReadOnly(true);
        QAccessible::queryAccessibleInterface(group->findChild<QRadioButton *>("Payable"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QAccessible::queryAccessibleInterface(box)->setText(QAccessible::Value, QStringLiteral("Changed"));
        // The post above ended the edit, so Browsing shows that neither refused change opened a
        // new one.
        QCOMPARE(bookData->accounts.state(), Dataset::Browsing);
        QCOMPARE(group->itemIndex(), 1);
        QCOMPARE(box->text(), QStringLiteral("Home loan"));
    }

    void longValuesShowTheirStart()
    {
        const QString address = QStringLiteral("1200 Long Avenue, Building 7, Suite 4400, Industrial Park North");
        // Both %1 markers are replaced by the same address. The \n are real line breaks inside the
        // SQL literal, giving the first memo five lines for a box 30 pixels high.
        book->sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Endereco, For_Memo) VALUES "
                                  "(1, 'A', '%1', 'First line\nsecond\nthird\nfourth\nfifth'), (2, 'B', '%1', 'x')")
                       .arg(address)});
        bookData->vendors.refresh();
        auto *box = new DBEdit(window->body());
        box->setGeometry(0, 0, 80, 24);
        box->setDataField(bookData->vendorsSource, QStringLiteral("For_Endereco"));
        auto *memo = new DBMemo(window->body());
        memo->setGeometry(0, 40, 200, 30);
        memo->setDataField(bookData->vendorsSource, QStringLiteral("For_Memo"));
        box->show();
        memo->show();
        // Moving away and back makes the visible controls load their text again, which is when a
        // cursor could be left at the end of a long value.
        bookData->vendors.last();
        bookData->vendors.first();
        QCOMPARE(box->text(), address);
        QCOMPARE(box->cursorPosition(), 0);
        QCOMPARE(memo->textCursor().position(), 0);
        // Asks which line lies at the top left corner: a cursor at 0 does not by itself prove that
        // the memo is scrolled to its start.
        QCOMPARE(memo->cursorForPosition(QPoint(2, 2)).block().text(), QStringLiteral("First line"));
    }

    // Read-only values stay readable on the working area's colour (at least 4.5:1).
    void lockedChoicesStayReadable()
    {
        // The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) /
        // (0 + 0.05). Taking the larger luminance first makes the order of the arguments
        // irrelevant.
        auto contrast = [](const QColor &a, const QColor &b) {
            auto luminance = [](const QColor &c) {
                // Turns an sRGB channel between 0 and 1 into linear light; dark values use the
                // straight part of the curve.
                auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
            };
            const double la = luminance(a), lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        DBRadioGroup group(QStringLiteral("P/R"), {QStringLiteral("Payable")}, {QStringLiteral("D")});
        DBComboBox combo;
        DBLookupComboBox lookup;
        for (QWidget *w : std::initializer_list<QWidget *>{group.findChild<QRadioButton *>(), &combo, &lookup}) {
            w->setEnabled(false);
            // Widgets and styles differ in the role they draw their text with, so all three are
            // checked.
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                QVERIFY2(contrast(w->palette().color(QPalette::Disabled, role), Look::kColour) >= 4.5,
                         w->metaObject()->className());
        }
    }

    void postingWritesTextNotYetLeft()
    {
        DBEdit *box = editFor(QStringLiteral("Acc_Name"));
        box->selectAll();
        QTest::keyClicks(box, "Still typing");
        // The focus never left the box, so the field has not been written that way; post() itself
        // must fetch the pending text.
        bookData->accounts.post();
        QCOMPARE(stored("Acc_Name"), QStringLiteral("Still typing"));
    }

    void escPutsTheValueBack()
    {
        DBEdit *box = editFor(QStringLiteral("Acc_Name"));
        const QString before = box->text();
        QTest::keyClicks(box, " and more");
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), before);
        // The box still has the focus and post() collects pending text, so this shows that Esc
        // really dropped the typing and did not merely repaint the old value.
        bookData->accounts.post();
        QCOMPARE(stored("Acc_Name"), before);
    }

    void aRejectedValueKeepsTheFocus()
    {
        DBEdit *box = editFor(QStringLiteral("Acc_Codigo"));
        const QString code = stored("Acc_Codigo");
        // Puts the x after the code: a code of 1 becomes "1x", the text the message must quote.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, "x");
        other->setFocus();
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("'%1x' is not a valid integer value").arg(code));
        // Retried because the focus may come back only once pending events have run, after the
        // setFocus() call that tried to leave.
        QTRY_VERIFY(box->hasFocus());
        // A refused post must leave the edit open, so the user can still correct the entry. Esc
        // then restores the old code and the same post goes through.
        QVERIFY_THROWS_EXCEPTION(DataError, bookData->accounts.post());
        QCOMPARE(bookData->accounts.state(), Dataset::Editing);
        QTest::keyClick(box, Qt::Key_Escape);
        bookData->accounts.post();
        QCOMPARE(stored("Acc_Codigo"), code);
    }

    void aReadOnlyBoxTakesNoTyping()
    {
        DBEdit *box = editFor(QStringLiteral("Acc_Name"));
        box->setReadOnly(true);
        QTest::keyClicks(box, "zzz");
        QCOMPARE(bookData->accounts.state(), Dataset::Browsing);
    }

    void theMemoKeepsToItsSizeAndEnterMovesOn()
    {
        auto *memo = new DBMemo(window->body());
        memo->setDataField(bookData->vendorsSource, QStringLiteral("For_Memo"));
        auto *after = new QLineEdit(window->body());
        memo->show();
        after->show();
        // Fixes which widget comes next, so the check on Return has a known target.
        window->setTabOrder(memo, after);
        memo->setFocus();
        QTest::keyClicks(memo, QString(600, 'm'));
        QCOMPARE(memo->toPlainText().size(), 510);
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(!memo->toPlainText().contains('\n'));
        QVERIFY(after->hasFocus());
        // There is no post here: leaving the memo with Return is what writes the field, already
        // cut to 510 characters.
        QCOMPARE(bookData->vendors.notes->asString(), QString(510, 'm'));
    }

    void theRadioGroupShowsAndStoresValues()
    {
        // On the stack and without a parent, so it is gone before cleanup() closes the book it is
        // bound to.
        DBRadioGroup group(QStringLiteral("P/R"), {QStringLiteral("Payable"), QStringLiteral("Receivable")},
                           {QStringLiteral("D"), QStringLiteral("C")});
        group.setDataField(bookData->accountsSource, QStringLiteral("Acc_DC"));
        bookData->accounts.locate(QStringLiteral("Acc_Name"), QStringLiteral("Salary"));
        QCOMPARE(group.itemIndex(), 1);
        group.setItemIndex(0);
        QCOMPARE(bookData->accounts.debitOrCredit->asString(), QStringLiteral("D"));
        // "Z" matches neither value of the group, so no item may stay chosen. Payable was the
        // checked one, which is why the button itself is looked at as well as the index.
        bookData->accounts.debitOrCredit->setAsString(QStringLiteral("Z"));
        QCOMPARE(group.itemIndex(), -1);
        QVERIFY(!group.findChild<QRadioButton *>("Payable")->isChecked());
    }

    void theComboBoxStoresTheChosenItem()
    {
        DBComboBox combo;
        combo.addItems({QStringLiteral("D"), QStringLiteral("C")});
        combo.setDataField(bookData->accountsSource, QStringLiteral("Acc_DC"));
        bookData->accounts.locate(QStringLiteral("Acc_Name"), QStringLiteral("Mortgage"));
        QCOMPARE(combo.currentText(), QStringLiteral("D"));
        combo.chooseItem(1);
        // Choosing an item writes the field at once; no change of focus is needed, unlike typed
        // text.
        QCOMPARE(bookData->accounts.state(), Dataset::Editing);
        QCOMPARE(bookData->accounts.debitOrCredit->asString(), QStringLiteral("C"));
    }

    void aComboBoxThatTakesTypingStoresTheText()
    {
        auto *combo = new DBComboBox(window->body());
        combo->addItems({QStringLiteral("D"), QStringLiteral("C")});
        // Must come before lineEdit() is used: a combo box that takes no typing has no line edit,
        // and the keys would have no target.
        combo->setOwnItemsOnly(false);
        combo->setUpperCase(true);
        combo->setDataField(bookData->accountsSource, QStringLiteral("Acc_Sistema"));
        combo->show();
        combo->setFocus();
        QTest::keyClicks(combo->lineEdit(), "xy");
        QCOMPARE(combo->currentText(), QStringLiteral("XY"));
        // "XY" is not in the list and the focus is still in the box, so posting must store the
        // typed text itself.
        bookData->accounts.post();
        QCOMPARE(stored("Acc_Sistema"), QStringLiteral("XY"));
    }

    // A lookup box on a ledger entry's account keeps the accounts table on that account.
    void theLookupPositionsItsList_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("enabled") << false;
        QTest::newRow("disabled") << true;
    }
    void theLookupPositionsItsList()
    {
        QFETCH(bool, disabled);
        // The ledger rows are added while the book is closed, and the lookup is created after it
        // reopens, so it binds to the sources of the reopened book.
        book->close();
        // Accounts 2 and 9 exist and 77 does not, which gives two rows to follow and one that
        // finds nothing.
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_AccCodigo) VALUES "
                                  "(1, '2024-01-01', 2), (2, '2024-01-02', 9), (3, '2024-01-03', 77)")});
        book->open();
        DBLookupComboBox lookup;
        lookup.setListSource(&bookData->accountsSource, QStringLiteral("Acc_Codigo"), QStringLiteral("Acc_Name"));
        lookup.setDataField(bookData->ledgerSource, QStringLiteral("Flx_AccCodigo"));
        // Disabling must stop choices but not the display: the same positions are expected below
        // in both cases.
        lookup.setEnabled(!disabled);
        bookData->ledger.first();
        QCOMPARE(lookup.currentText(), QStringLiteral("Grocery"));
        QCOMPARE(bookData->accounts.code->asInteger(), 2);
        bookData->ledger.next();
        QCOMPARE(lookup.currentText(), QStringLiteral("Interest Income"));
        QCOMPARE(bookData->accounts.code->asInteger(), 9);
        // The text goes blank and the accounts cursor stays on 9, the last account found.
        bookData->ledger.next(); // an account that is not there
        QCOMPARE(lookup.currentText(), QString());
        QCOMPARE(bookData->accounts.code->asInteger(), 9);

        // a choice (here as assistive technology makes it) is stored only while the box is enabled
        lookup.setCurrentIndex(lookup.findText(QStringLiteral("Mortgage")));
        // When enabled, the entry takes Mortgage's code, 1. When disabled, it keeps 77 and the box
        // goes back to blank, so it never shows a choice that was not stored.
        QCOMPARE(bookData->ledger.accountCode->asInteger(), disabled ? 77 : 1);
        QCOMPARE(lookup.currentText(), disabled ? QString() : QStringLiteral("Mortgage"));
        if (!disabled)
            QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Mortgage"));
    }
};

// The .moc file is included below because a Q_OBJECT class declared in a .cpp needs its generated
// code in the same unit.
QTEST_MAIN(TestBoundControls)
#include "test_bound_controls.moc"
