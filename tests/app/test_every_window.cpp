// What every window of the program owes a person, each made on a real book: one underlined letter
// per command (Alt and a letter do one thing only), read from its buttons, labelled boxes, groups
// and menus; and every control in view inside its working area, none under the button band.
#include "TestBook.h"

#include "ui/windows/AboutWindow.h"
#include "ui/windows/QuickGuideWindow.h"
#include "ui/windows/HelpWindows.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "import/ImportPlan.h"
#include "ui/windows/ImportWindows.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/TransactionSearch.h"
#include "ui/windows/CopyDialog.h"
#include "ui/windows/BackupWindow.h"
#include "ui/windows/RestoreWindow.h"
#include "ui/windows/DeletedEntriesWindow.h"
#include "ui/windows/AccountsWindow.h"
#include "ui/windows/MoneyAccountsWindow.h"
#include "ui/windows/VendorsWindow.h"
#include "ui/windows/CompanySetupWindow.h"
#include "ui/windows/VendorSearch.h"
#include "ui/windows/UsersWindow.h"
#include "ui/windows/AccountTotalsGraph.h"
#include "ui/windows/ReportPreview.h"
#include "print/AccountsReport.h"
#include "ui/windows/CashFlowDatesDialog.h"
#include "ui/windows/TransactionsReportDialog.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {
// The letter a caption underlines ("F&ormat": o); none for "&&" or no "&".
QChar letterOf(const QString &caption)
{
    // Searches for the first ampersand that is followed by something other than a second one. A
    // doubled ampersand shows as a plain "&", so the search goes on two places later: in "A && &B"
    // the pair at 2 is passed over and the one at 5 gives b. An ampersand that ends the caption
    // has nothing after it and ends the loop.
    for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2))
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
    return {};
}

// The letters that are underlined twice among the captions, with the captions that share each.
QStringList twice(const QList<QString> &captions)
{
    // The key is the lower-case letter, so "&Save" and "sea&Son" meet under s. Captions without a
    // letter are left out, or all of them would clash under the null character.
    QMultiHash<QChar, QString> byLetter;
    for (const QString &caption : captions)
        if (const QChar letter = letterOf(caption); !letter.isNull())
            byLetter.insert(letter, caption);
    QStringList shared;
    // uniqueKeys() names each letter once however many captions share it, so "&Save" and "&Search"
    // give one text that starts with "s: ". An empty list means no clash. The hash has no fixed
    // order, so neither have the texts.
    for (const QChar letter : byLetter.uniqueKeys())
        if (byLetter.count(letter) > 1)
            shared << QStringLiteral("%1: %2").arg(letter, QStringList(byLetter.values(letter)).join(QStringLiteral(", ")));
    return shared;
}

// What Alt and a letter reach in a window: its buttons, the boxes labels name, its groups.
QStringList sharedLetters(QWidget *window)
{
    QList<QString> captions;
    // The search goes through the children at every depth, which includes those of other windows
    // owned by this one; comparing window() leaves those out. isVisibleTo() asks whether a control
    // would show if the window did, so the window need not be on screen.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        // A label counts only with a buddy, because only then does its letter move the focus
        // anywhere.
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            captions << button->text();
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            captions << label->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            captions << group->title();
    }
    return twice(captions);
}

// The controls of a window's working area that take typing or a choice now: the navigator's and
// the grid's own buttons aside.
QStringList openControls(FormWindow *window)
{
    QStringList open;
    for (QWidget *w : window->body()->findChildren<QWidget *>()) {
        // the navigator, the ledger's choices of the entries shown and its commands on the entries
        // chosen (Mark Paid, Series) serve browsing itself
        static const QStringList browsing{"moneyAccountView", "unpaidOnlyBox",  "accountFilterList",
                                          "vendorFilterList", "markPaidButton", "seriesButton"};
        // Only the direct parent is looked at here, so a control set deeper inside a navigator or
        // a grid would still count.
        if (!w->isVisibleTo(window) || !w->isEnabled() || qobject_cast<DBNavigator *>(w->parentWidget())
            || qobject_cast<QAbstractItemView *>(w->parentWidget()) || browsing.contains(w->objectName()))
            continue;
        const auto *line = qobject_cast<QLineEdit *>(w);
        const auto *text = qobject_cast<QPlainTextEdit *>(w);
        // An editable combo box has a line edit of its own inside; that one is passed over because
        // the combo box is already counted. A read-only box may stay enabled and still not be
        // open, while an enabled button or combo box is open as it is.
        if ((line && !line->isReadOnly() && !qobject_cast<QComboBox *>(w->parentWidget())) || (text && !text->isReadOnly())
            || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w))
            open << QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
    }
    return open;
}
}

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and again
// for each row where a slot has a table. So every window starts on a book of its own, and what one
// row does to the book cannot reach the next.
class TestEveryWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

private slots:
    void init()
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        // The rows are written before the book is opened, so that opening finds them. The entry's
        // account code is looked up by name in the file, which relies on a fresh book having a
        // Grocery account.
        book->sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme')"),
                   QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_DestinatarioCodigo, "
                                  "Flx_AccName, Flx_AccCodigo, Flx_DC, Flx_Valor) VALUES (1, '2026-03-01', 'Acme', 1, "
                                  "'Grocery', (SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Grocery'), 'D', -5)")});
        book->open();
    }
    // The windows are local to the tests and are gone by now, so none is left when the book goes
    // and the global bookData is set back to null.
    void cleanup() { book.reset(); }

    // The table of windows that three tests share. Each row holds a function and not a window,
    // because Qt Test builds the table before init() runs for the first row, when no book is open
    // yet. A new window added here is covered by all three tests.
    void eachWindowUnderlinesEachLetterOnce_data()
    {
        QTest::addColumn<std::function<QDialog *()>>("make");
        using Make = std::function<QDialog *()>;
        QTest::newRow("Accounts") << Make([] { return new AccountsWindow; });
        QTest::newRow("Vendors") << Make([] { return new VendorsWindow; });
        QTest::newRow("Money Accounts") << Make([] { return new MoneyAccountsWindow; });
        QTest::newRow("Company Setup") << Make([] { return new CompanySetupWindow; });
        QTest::newRow("System Users") << Make([] { return new UsersWindow; });
        QTest::newRow("Vendor search") << Make([] { return new VendorSearch; });
        QTest::newRow("Ledger") << Make([] { return new LedgerWindow; });
        QTest::newRow("Transaction search") << Make([] { return new TransactionSearch; });
        QTest::newRow("Import Statement") << Make([] { return new ImportStatementWindow; });
        QTest::newRow("Cash-flow report dates") << Make([] { return new CashFlowDatesDialog; });
        QTest::newRow("By Account") << Make([] { return new TransactionsReportDialog(TransactionsReport::Kind::Account); });
        QTest::newRow("By Vendor") << Make([] { return new TransactionsReportDialog(TransactionsReport::Kind::Vendor); });
        QTest::newRow("Graph") << Make([] { return new AccountTotalsGraph; });
        // The report is run when the function is called, by which time bookData points to the
        // row's own book.
        QTest::newRow("Preview") << Make([] {
            return new ReportPreview(AccountsReport::layout(Pictures::reportLogo()).run(bookData->accounts, Clock::now()),
                                     QStringLiteral("Accounts"));
        });
        QTest::newRow("Backup") << Make([] { return new BackupWindow; });
        QTest::newRow("Restore") << Make([] { return new RestoreWindow; });
        QTest::newRow("Deleted Entries") << Make([] { return new DeletedEntriesWindow; });
        QTest::newRow("Quick Guide") << Make([] { return new QuickGuideWindow; });
        QTest::newRow("About") << Make([] { return new AboutWindow; });
        QTest::newRow("Ledger help") << Make([] { return new ProgramHelp; });
    }
    void eachWindowUnderlinesEachLetterOnce()
    {
        QFETCH(std::function<QDialog *()>, make);
        std::unique_ptr<QDialog> window(make());
        QStringList shared = sharedLetters(window.get());
        // Only windows that keep records have a second state to check. The clashes of both states
        // go into one list, so a letter shared in both is reported twice.
        if (auto *master = qobject_cast<MasterForm *>(window.get())) {
            // the editing state shows other commands under the same letters
            master->button(MasterForm::Role::Edit)->click();
            shared += sharedLetters(window.get());
            // Cancel leaves the editing state before the window is destroyed.
            if (QAbstractButton *cancel = master->button(MasterForm::Role::Cancel))
                cancel->click();
        }
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
    }

    void eachControlLiesInItsWorkingArea_data() { eachWindowUnderlinesEachLetterOnce_data(); }
    void eachControlLiesInItsWorkingArea()
    {
        QFETCH(std::function<QDialog *()>, make);
        std::unique_ptr<QDialog> made(make());
        // The body, the working area measured below, belongs to FormWindow; a dialog that is not
        // one is skipped, not failed.
        auto *window = qobject_cast<FormWindow *>(made.get());
        if (!window)
            QSKIP("a window of its own frame");
        // The sizes are read only once the window is exposed, when its layout has been carried
        // out.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QStringList outside;
        // rect() starts at 0,0 in the body's own coordinates, and geometry() is given in those of
        // the parent. The two can be compared only for direct children, hence the search of one
        // level. In a body 300 high, a control at 280 that is 30 high would end at 310 and be
        // reported.
        const QRect area = window->body()->rect();
        for (QWidget *w : window->body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(window) && !area.contains(w->geometry()))
                outside << w->objectName();
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
    }

    // A window that keeps records takes no typing while it browses: Edit opens its controls, and
    // Cancel locks them all again.
    void browsingLocksEveryControl_data() { eachWindowUnderlinesEachLetterOnce_data(); }
    void browsingLocksEveryControl()
    {
        QFETCH(std::function<QDialog *()>, make);
        std::unique_ptr<QDialog> made(make());
        // Only a MasterForm has the Edit and Cancel roles this test presses.
        auto *window = qobject_cast<MasterForm *>(made.get());
        if (!window)
            QSKIP("no browse and edit states");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(openControls(window).isEmpty(), qPrintable(openControls(window).join(' ')));
        window->button(MasterForm::Role::Edit)->click();
        // This also gives the two checks around it their worth: if openControls() found nothing in
        // any state, they would pass without proving a lock.
        QVERIFY(!openControls(window).isEmpty());
        window->button(MasterForm::Role::Cancel)->click();
        QVERIFY2(openControls(window).isEmpty(), qPrintable(openControls(window).join(' ')));
    }

    // The windows opened from a window: the copy dialog, the import's preview and the login.
    void dialogsOfDialogsUnderlineEachLetterOnce()
    {
        // The copy dialog is made on the ledger window and the login on the main window, so these
        // owners are declared first; locals are destroyed in reverse order, and the dialogs go
        // before them.
        MainWindow principal;
        LedgerWindow flow;
        CopyDialog copy(flow);
        QVERIFY2(sharedLetters(&copy).isEmpty(), qPrintable(sharedLetters(&copy).join(QStringLiteral("; "))));
        LoginDialog login(principal);
        QVERIFY2(sharedLetters(&login).isEmpty(), qPrintable(sharedLetters(&login).join(QStringLiteral("; "))));
        // A statement of one line, enough for the preview to have something to show: the payee and
        // amount of the entry init() wrote (-500 cents is -5.00), dated one day later.
        Statement statement;
        StatementLine line;
        line.date = QDate(2026, 3, 2), line.payee = QStringLiteral("Acme"), line.amount = Money::fromCents(-500);
        statement.lines << line;
        // The digests are worked out once the list is filled, and before the plan is made from the
        // statement.
        StatementText::digestLines(statement.lines);
        ImportPlan plan(*bookData, statement, bookData->codeNamed(bookData->accounts, QStringLiteral("Grocery")),
                        bookData->codeNamed(bookData->accounts, QStringLiteral("Salary")));
        ImportPreviewWindow preview(plan);
        QVERIFY2(sharedLetters(&preview).isEmpty(), qPrintable(sharedLetters(&preview).join(QStringLiteral("; "))));
    }

    // The main window's menu bar, and each of its menus.
    void eachMenuUnderlinesEachLetterOnce()
    {
        MainWindow principal;
        QList<QString> bar;
        // Hidden entries are left out, since no letter reaches them.
        for (QAction *a : principal.menuBar()->actions())
            if (a->isVisible())
                bar << a->text();
        QVERIFY2(twice(bar).isEmpty(), qPrintable(twice(bar).join(QStringLiteral("; "))));
        // Each menu is held against itself alone, because a letter chooses among the items of the
        // menu that is open: two menus may both use it. Submenus are found here too, as menus of
        // their own. A separator without text has no letter and cannot clash.
        for (QMenu *menu : principal.findChildren<QMenu *>()) {
            QList<QString> items;
            for (QAction *a : menu->actions())
                if (a->isVisible())
                    items << a->text();
            QVERIFY2(twice(items).isEmpty(), qPrintable(menu->objectName() + ": " + twice(items).join(QStringLiteral("; "))));
        }
    }
};

// Makes the QApplication the windows need and runs the slots. The moc file is included after it
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestEveryWindow)
#include "test_every_window.moc"
