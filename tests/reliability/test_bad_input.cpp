// Bad input through the real windows and the report command: each case gets a clear message or
// is taken as the user meant it, the book keeps everything it held, and no transaction is left
// open.
#include "WindowShown.h"
#include "Command.h"
#include "BookFile.h"
#include "LedgerWalk.h"
#include "TypeText.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/TransactionSearch.h"
#include "ui/windows/CopyDialog.h"
#include "ui/windows/AccountsWindow.h"
#include "ui/windows/VendorsWindow.h"
#include "ui/windows/CompanySetupWindow.h"
#include "ui/windows/VendorSearch.h"
#include "ui/windows/ReportPreview.h"
#include "ui/windows/CashFlowDatesDialog.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QApplication>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kRightToLeft = QStringLiteral("\u05E9\u05DB\u05E8 \u202Erent"); // Hebrew, then a right-to-left override
// Holds both kinds of quote: the apostrophe has to be doubled in SQL text, and the double quotes
// in a CSV field.
const QString kQuoted = QStringLiteral("O'Brien \"Bob\"");

// The vendors of the book, each with one ledger entry of the same code.
const QStringList kVendors{QStringLiteral("Acme"), QStringLiteral("100% Pure"), QStringLiteral("100X Pure"),
                           QStringLiteral("A_B"),  QStringLiteral("AxB"),       kQuoted,
                           kRightToLeft,           QStringLiteral("C:\\dir"),   QStringLiteral("C:dir"),
                           QStringLiteral("Pure")};

// Makes an SQL text literal by doubling each apostrophe: O'Brien becomes 'O''Brien'. The argument
// is copied first because replace changes the string it is called on.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}

// The tests share one pattern: photograph the tables with everything() or otherEntries(), give the
// bad input through a window or the command, check the message or the stored value, then compare
// the tables again. init makes a new book for every data row, so no row depends on one before it.
// nothingHeldOpen() ends the tests that work through a window, since a transaction left open would
// lock the book for other programs.
class TestBadInput : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    // Created by openLedger() and deleted in cleanup(). It stays null in tests that open another
    // window, and deleting null does nothing.
    LedgerWindow *ledger = nullptr;

    // Type and object name must both match, otherwise findChild returns null. The callers use the
    // result straight away, so a renamed box has to be renamed here too.
    template <typename T>
    T *control(QWidget *window, const char *name)
    {
        return window->findChild<T *>(name);
    }
    void click(QWidget *window, const char *name) { QTest::mouseClick(control<QPushButton>(window, name), Qt::LeftButton); }
    // The tests read entry 1 back by its code, so this confirms that the window opens on it. A
    // failure here leaves only this helper.
    void openLedger()
    {
        ledger = new LedgerWindow;
        ledger->show();
        QVERIFY(QTest::qWaitForWindowExposed(ledger));
        QCOMPARE(bookData->ledger.code->asInteger(), 1);
    }
    // Everything the book holds that a user typed or the program counts.
    QStringList everything(const QStringList &tables = {"Fluxo", "Fornecedores", "Contas", "Informativo", "Parametros"})
    {
        // Whole rows in rowid order, so that two pictures of unchanged tables are equal string by
        // string. Counters and balances are included, which also catches a code that was drawn and
        // not given back.
        QStringList all;
        for (const QString &table : tables)
            all << book->rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        return all;
    }
    // The other entries, as typed: their balances may follow a change of the first.
    QStringList otherEntries()
    {
        // The balance columns are left out because a new amount in entry 1 rightly moves the
        // balances after it; what was typed into the other entries must not change.
        return book->rows("SELECT Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_Valor, Flx_Debito, Flx_Credito, Flx_Obs "
                          "FROM Fluxo WHERE Flx_Codigo <> 1 ORDER BY Flx_Codigo");
    }
    // No transaction of the program is open, and another program can write the book at once.
    bool nothingHeldOpen()
    {
        // bookData can be null, so it is tested before its connection is asked.
        if (bookData && bookData->connection.inTransaction())
            return false;
        bool written = false;
        {
            // The inner block ends the query and the connection object before removeDatabase
            // below, which requires that nothing uses the connection any more.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(book->path());
            // With no waiting time a lock makes the next statement fail at once, where otherwise
            // it might be gone by the time SQLite gives up.
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QSqlQuery q(other);
            // BEGIN IMMEDIATE asks for the write lock without writing anything, so it fails when
            // another connection holds that lock. ROLLBACK gives it back and the book stays as it
            // was.
            written = other.open() && q.exec(QStringLiteral("BEGIN IMMEDIATE")) && q.exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return written;
    }
    // Types over a date box's whole text, as a person does who clears it first.
    static void typeOver(DBDateEdit *box, const QString &typed)
    {
        // The box has a mask, so after Delete its separators are still there. Going home puts the
        // cursor on the first free place, without selecting, and the digits fill the mask from
        // there: 13452026 becomes 13/45/2026.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        box->home(false);
        QTest::keyClicks(box, typed);
    }
    // The first message, or nothing when none was shown. The empty case matters because the checks
    // also use this as their description, which can be built even when no message exists.
    QString shownText() const { return Messages::shown().isEmpty() ? QString() : Messages::shown().first().text; }

private slots:
    // the tests that hold the book wait for it less than a person would
    void initTestCase() { Connection::setBusyWait(300); }
    void init()
    {
        // Messages are recorded and not put on the screen, where they would wait for a person to
        // close them.
        Messages::setScripted(true);
        // The program's today is always 15 March 2026, so no result depends on the day the tests
        // run.
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        book = std::make_unique<TestBook>();
        QStringList statements{QStringLiteral("BEGIN")};
        for (int code = 1; code <= kVendors.size(); ++code) {
            // The name goes in with the last arg call. A "%" inside it, as in "100% Pure", is
            // therefore never looked at as a place marker by a later one.
            statements << QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (%1, %2)")
                              .arg(code)
                              .arg(sqlText(kVendors[code - 1]));
            // Vendor and entry share a code, and date, amount and invoice follow from it: code 6
            // is dated 2026-03-06, with amount -6 and invoice INV-6. The search and report tests
            // count on this when they expect certain codes and amounts.
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataOriginal, Flx_Mes, Flx_DC, "
                                         "Flx_PR, Flx_Valor, Flx_Debito, Flx_Destinatario, Flx_DestinatarioCodigo, "
                                         "Flx_AccName, Flx_AccCodigo, Flx_Documento, Flx_Obs, Flx_DataPagto) VALUES "
                                         "(%1, '2026-03-%2', '2026-03-%2', '03', 'D', 'P', -%1, -%1, %3, %1, "
                                         "'Grocery', 2, 'INV-%1', 'rent', '2026-03-20')")
                              .arg(code)
                              .arg(code, 2, 10, QLatin1Char('0'))
                              .arg(sqlText(kVendors[code - 1]));
        }
        // Both counters stand at the last code used, 10, so the next vendor or entry gets 11.
        statements << QStringLiteral("UPDATE Informativo SET Inf_Fluxo = %1, Inf_Fornecedor = %1").arg(kVendors.size())
                   << QStringLiteral("COMMIT");
        book->sql(statements);
        book->open();
    }
    void cleanup()
    {
        // The window goes first, while the book it shows still exists.
        delete ledger;
        ledger = nullptr;
        book.reset();
        Clock::reset();
    }

    // An amount typed over an entry's: read as it is shown ("," groups thousands), never kept
    // as a negative zero, and refused with a message when it is no amount; the entry is then
    // kept as it was.
    void anAmountIsTakenAsShownOrRefused_data()
    {
        // The account decides the side: Grocery stores the amount as a debit and Salary as a
        // credit, and the other column stays NULL. The last column joins the text of the ledger's
        // box and of the copy dialog with a space.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("message"); // empty: taken
        QTest::addColumn<QString>("stored");  // Flx_Valor|Flx_Debito|Flx_Credito
        QTest::addColumn<QString>("shown");   // in the ledger, and as the copy dialog shows it
        // A double can hold -0, which would be shown with a minus sign; both the stored values and
        // the texts must be a plain 0.
        QTest::newRow("minus zero, a debit") << "-0"
                                             << "Grocery"
                                             << ""
                                             << "0|0|<null>"
                                             << "0.00 0.00";
        QTest::newRow("minus zero, a credit") << "-0"
                                              << "Salary"
                                              << ""
                                              << "0|<null>|0"
                                              << "0.00 0.00";
        // Typed without a sign, 1,234.56 becomes -1234.56 because Grocery is a debit. The ledger
        // shows it with the thousands grouped and the copy dialog without.
        QTest::newRow("thousands grouped") << "1,234.56"
                                           << "Grocery"
                                           << ""
                                           << "-1234.56|-1234.56|<null>"
                                           << "-1,234.56 -1234.56";
        QTest::newRow("twenty digits") << "12345678901234567890"
                                       << "Grocery"
                                       << "'12345678901234567890' is too large an amount: the largest is 99,999,999,999.99"
                                       << ""
                                       << "";
        QTest::newRow("a part of a cent") << "0.125"
                                          << "Salary"
                                          << "'0.125' has more than two decimals: amounts are kept in whole cents"
                                          << ""
                                          << "";
        QTest::newRow("letters") << "abc"
                                 << "Salary"
                                 << "'abc' is not a valid floating point value"
                                 << ""
                                 << "";
        // The largest double is about 1.8e308, so 1e400 overflows to infinity if it is read
        // without a check.
        QTest::newRow("past the largest number") << "1e400"
                                                 << "Grocery"
                                                 << "'1e400' is not a valid floating point value"
                                                 << ""
                                                 << "";
        // Qt's own conversion accepts "nan" as a number, so it takes a rule of its own to refuse
        // it.
        QTest::newRow("not a number, spelt out") << "nan"
                                                 << "Salary"
                                                 << "'nan' is not a valid floating point value"
                                                 << ""
                                                 << "";
    }
    // A refused amount must leave the ledger in editing with the typed text still in the box, and
    // Cancel must then restore everything. An accepted one is checked in the table, the box, the
    // grid and the copy dialog, and the rest of the ledger must still add up.
    void anAmountIsTakenAsShownOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, account);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        openLedger();
        // Both pictures are taken before Edit, so that anything Edit itself changes and fails to
        // undo is found as well.
        const QStringList before = everything();
        const QStringList others = otherEntries();
        click(ledger, "editButton");
        auto *accounts = control<DBLookupComboBox>(ledger, "accountList");
        // The account is chosen before the amount is typed because it settles whether the amount
        // is a debit or a credit.
        accounts->setCurrentIndex(accounts->findText(account));
        auto *amount = control<DBEdit>(ledger, "amountBox");
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, typed);
        click(ledger, "saveButton");
        if (!message.isEmpty()) {
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(shownText(), message);
            QCOMPARE(amount->text(), typed); // kept to be put right
            QVERIFY(ledger->isEditing());
            click(ledger, "cancelButton");
            QCOMPARE(everything(), before);
        } else {
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(shownText()));
            QCOMPARE(book->value("SELECT Flx_Valor, Flx_Debito, Flx_Credito FROM Fluxo WHERE Flx_Codigo = 1"), stored);
            const DatasetModel *grid = control<DBGrid>(ledger, "ledgerGrid")->datasetModel();
            QString copyShows;
            // The copy dialog keeps the click on copyButton from returning, so the reading is
            // queued first and runs while the dialog is open. The captured locals are still alive
            // then, because this function is waiting in that click.
            QTimer::singleShot(0, this, [&] {
                copyShows = control<QLineEdit>(windowShown<CopyDialog>(), "amountShown")->text();
                click(windowShown<CopyDialog>(), "closeButton");
            });
            click(ledger, "copyButton");
            QCOMPARE(amount->text() + ' ' + copyShows, shown);
            // Row 0 is the entry just edited, and column 3 must show the amount exactly as the box
            // does.
            QCOMPARE(grid->index(0, 3).data().toString(), amount->text());
            QCOMPARE(otherEntries(), others);
            // Each string holds two values around "="; they must be the same, so the balances
            // still fit the amounts after the change.
            for (const QString &b : balancesAndWalk(*book))
                QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
        }
        QVERIFY(!ledger->isEditing());
        QVERIFY(nothingHeldOpen());
    }

    // The company's sales tax: a number as typed, never a negative zero, nothing too large.
    void aPercentageIsTakenAsShownOrRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: taken
        QTest::addColumn<QString>("shown");
        QTest::newRow("minus zero") << "-0"
                                    << ""
                                    << "0";
        // Unlike the message for a ledger amount, this one names no largest value.
        QTest::newRow("twenty digits") << "12345678901234567890"
                                       << "'12345678901234567890' is too large an amount"
                                       << "";
    }
    // The same order as for an amount: type, save, then either compare the stored number or cancel
    // and compare the tables. The zero must read "0" both in the table and in the box.
    void aPercentageIsTakenAsShownOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        const QStringList before = everything();
        CompanySetupWindow setup;
        setup.show();
        click(&setup, "editButton");
        auto *tax = control<DBEdit>(&setup, "salesTaxBox");
        tax->setFocus();
        tax->selectAll();
        QTest::keyClicks(tax, typed);
        click(&setup, "saveButton");
        // shownText() is empty when nothing was shown, so this one comparison covers both the rows
        // that expect a message and those that expect none.
        QCOMPARE(shownText(), message);
        if (message.isEmpty()) {
            QCOMPARE(book->value("SELECT Par_TaxPerc FROM Parametros"), shown);
            QCOMPARE(tax->text(), shown);
        } else {
            click(&setup, "cancelButton");
            QCOMPARE(everything(), before);
        }
        QVERIFY(!setup.isEditing());
        QVERIFY(nothingHeldOpen());
    }

    // Text typed or pasted into an entry's boxes: cut at the field's size, one NUL character
    // dropped, quotes, "%", "_" and right-to-left text kept exactly.
    void anEntrysTextsAreKeptWithinTheirFields_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        // Typing and pasting are tried separately because they reach the box in different ways:
        // one key at a time, or all 45 characters at once. Either way 40 are kept.
        QTest::newRow("invoice typed past its 40 characters") << "invoiceBox"
                                                              << "Flx_Documento" << false << QString(45, '9') << QString(40, '9');
        QTest::newRow("invoice pasted past its 40 characters") << "invoiceBox"
                                                               << "Flx_Documento" << true << QString(45, 'x') << QString(40, 'x');
        QTest::newRow("invoice with quotes, % and _") << "invoiceBox"
                                                      << "Flx_Documento" << true << "O'Brien \"7\" 100%_a"
                                                      << "O'Brien \"7\" 100%_a";
        // The NUL is added as a QChar, since text converted from a plain C string ends at its
        // first NUL and "7" would be lost before the test began.
        QTest::newRow("invoice with a NUL") << "invoiceBox"
                                            << "Flx_Documento" << true << QStringLiteral("INV") + QChar(0) + "7"
                                            << "INV7";
        QTest::newRow("invoice right to left") << "invoiceBox"
                                               << "Flx_Documento" << true << kRightToLeft << kRightToLeft;
        // The notes have a limit of their own: of 600 characters, 510 are kept.
        QTest::newRow("notes pasted past their 510 characters") << "notesBox"
                                                                << "Flx_Obs" << true << QString(600, 'n') << QString(510, 'n');
        QTest::newRow("notes with a NUL") << "notesBox"
                                          << "Flx_Obs" << true << QStringLiteral("rent") + QChar(0) + " due"
                                          << "rent due";
        QTest::newRow("notes typed with a NUL") << "notesBox"
                                                << "Flx_Obs" << false << QStringLiteral("rent") + QChar(0) + " due"
                                                << "rent due";
        QTest::newRow("notes with quotes, % and _") << "notesBox"
                                                    << "Flx_Obs" << true << "50% of 'A_B' \"now\""
                                                    << "50% of 'A_B' \"now\"";
        QTest::newRow("notes right to left") << "notesBox"
                                             << "Flx_Obs" << true << kRightToLeft << kRightToLeft;
    }
    // The same steps serve single-line boxes and the notes. Whatever the box does to the text, it
    // must show after Save exactly what the column holds.
    void anEntrysTextsAreKeptWithinTheirFields()
    {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        openLedger();
        const QStringList others = otherEntries();
        click(ledger, "editButton");
        QWidget *target = ledger->findChild<QWidget *>(box);
        target->setFocus();
        // One of the two casts gives null, depending on the box named in the row. Each later
        // choice between line and memo relies on that.
        auto *line = qobject_cast<QLineEdit *>(target);
        auto *memo = qobject_cast<QPlainTextEdit *>(target);
        if (line)
            line->selectAll();
        else
            memo->selectAll();
        // Typed text goes in as key presses; pasted text is inserted in one piece, past the key
        // handling, where a limit applied only to keys would not catch it.
        if (!pasted)
            typeText(target, input);
        else if (line)
            line->insert(input);
        else
            memo->insertPlainText(input);
        click(ledger, "saveButton");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(shownText()));
        QCOMPARE(book->value(QStringLiteral("SELECT %1 FROM Fluxo WHERE Flx_Codigo = 1").arg(column)), stored);
        QCOMPARE(line ? line->text() : memo->toPlainText(), stored);
        QCOMPARE(otherEntries(), others);
        QVERIFY(nothingHeldOpen());
    }

    // Another program holds the book while a command runs: the command says so and changes
    // nothing, and an entry being saved stays to be saved again once the book is free.
    void aBookHeldByAnotherProgramLosesNothing_data()
    {
        // Save appears for both windows because it is the one command here with typed work to
        // lose; the other commands have to end with the book as it was.
        QTest::addColumn<bool>("accounts"); // else the ledger
        QTest::addColumn<QString>("command");
        QTest::newRow("ledger: Add") << false << "addButton";
        QTest::newRow("ledger: Edit") << false << "editButton";
        QTest::newRow("ledger: Delete") << false << "deleteButton";
        QTest::newRow("ledger: Copy") << false << "copyButton";
        QTest::newRow("ledger: Save") << false << "saveButton";
        QTest::newRow("accounts: Save") << true << "saveButton";
    }
    void aBookHeldByAnotherProgramLosesNothing()
    {
        QFETCH(bool, accounts);
        QFETCH(QString, command);
        // The accounts window belongs to this pointer and the ledger to cleanup(). window only
        // refers to whichever of them the row uses.
        std::unique_ptr<AccountsWindow> accountsWindow;
        MasterForm *window = nullptr;
        if (accounts) {
            accountsWindow = std::make_unique<AccountsWindow>();
            accountsWindow->show();
            window = accountsWindow.get();
        } else {
            openLedger();
            window = ledger;
        }
        const QStringList before = everything();
        // Noted while the book is free, to find the same account again in the table after the
        // second Save.
        const qint64 account = bookData->accounts.code->asLargeInt();
        const bool saving = command == "saveButton";
        // Editing begins before the other program steps in, so that Edit succeeds and Save is the
        // step that meets the lock.
        if (saving) {
            click(window, "editButton");
            auto *box = control<DBEdit>(window, accounts ? "nameBox" : "amountBox");
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, accounts ? QStringLiteral("Bills") : QStringLiteral("77"));
        }
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(book->path());
            QVERIFY(other.open());
            // A plain BEGIN locks nothing until something is read. The SELECT and the step to its
            // row take a shared lock, which lasts as long as the transaction and keeps a writer
            // from committing. BEGIN EXCLUSIVE takes the whole book at once.
            QSqlQuery hold(other);
            // while we are editing, another program can only be reading; else it is writing
            if (saving)
                QVERIFY(hold.exec(QStringLiteral("BEGIN")) && hold.exec(QStringLiteral("SELECT count(*) FROM Fluxo"))
                        && hold.next());
            else
                QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // A yes is laid ready for a command that asks before it acts; without it the refusal
            // could come from the answer and not from the lock.
            Messages::scriptAnswers({true});
            // Queued for every command but useful only for Copy: the others open no copy dialog,
            // and the function returns at once. The values, 3 times every 7 days, are good ones,
            // so only the lock can stop the copies.
            QTimer::singleShot(0, this, [&] {
                if (!windowShown<CopyDialog>())
                    return;
                control<QLineEdit>(windowShown<CopyDialog>(), "timesBox")->setText(QStringLiteral("3"));
                control<QLineEdit>(windowShown<CopyDialog>(), "frequencyBox")->setText(QStringLiteral("7"));
                click(windowShown<CopyDialog>(), "applyButton");
                // Apply may or may not have closed the dialog, so it is looked up again instead of
                // using an old pointer. If it is still open it must be closed, or the click on
                // copyButton would never return.
                if (windowShown<CopyDialog>() && windowShown<CopyDialog>()->isVisible())
                    click(windowShown<CopyDialog>(), "closeButton");
            });
            click(window, command.toLatin1().constData());
            // The last message is taken, not the first, so that a question asked before the
            // command ran does not stand in for the error.
            const QString said = Messages::shown().isEmpty() ? QString() : Messages::shown().last().text;
            QVERIFY2(said.contains(QStringLiteral("is in use by another program")), qPrintable(said));
            // A failed Save stays in editing with the text kept, while a failed Add, Edit, Delete
            // or Copy must not leave the window in editing.
            QCOMPARE(window->isEditing(), saving);
            // Ends the SELECT that was left on its row; the ROLLBACK after it then gives up the
            // lock.
            hold.finish();
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        if (saving) { // the same Save again, the book now free
            // Drops the lock message, so that the check after the second Save sees only what that
            // Save says.
            Messages::clearShown();
            click(window, "saveButton");
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(shownText()));
            QVERIFY(!window->isEditing());
            // Nothing is typed again: the second Save uses what the first one left in the box. 77
            // is stored as -77 because entry 1 is a Grocery debit.
            QCOMPARE(accounts ? book->value(QStringLiteral("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = %1").arg(account))
                              : book->value("SELECT Flx_Valor FROM Fluxo WHERE Flx_Codigo = 1"),
                     accounts ? QStringLiteral("Bills") : QStringLiteral("-77"));
        } else {
            QCOMPARE(everything(), before);
        }
        QVERIFY(nothingHeldOpen());
    }

    // The paid date: a date, or nothing at all; anything else is refused and the entry kept.
    void aPaidDateIsADateOrNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: taken
        QTest::addColumn<QString>("stored");
        QTest::newRow("month 13") << "13452026"
                                  << "'13/45/2026' is not a valid date"
                                  << "";
        QTest::newRow("30 February") << "02302026"
                                     << "'02/30/2026' is not a valid date"
                                     << "";
        // Three digits leave the mask partly filled. The text without its blanks is 03/1/, and
        // that is what the message quotes.
        QTest::newRow("partly typed") << "031"
                                      << "'03/1/' is not a valid date"
                                      << "";
        // Clearing the box is a valid answer and means not paid: the column becomes NULL and no
        // message appears.
        QTest::newRow("emptied") << ""
                                 << ""
                                 << "<null>";
    }
    void aPaidDateIsADateOrNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        openLedger();
        const QStringList before = everything();
        click(ledger, "editButton");
        auto *paid = control<DBDateEdit>(ledger, "paidDateBox");
        typeOver(paid, typed);
        // Moving the focus away makes the box check its date, so a bad one is refused here and not
        // only at Save.
        control<QWidget>(ledger, "notesBox")->setFocus();
        if (message.isEmpty()) {
            click(ledger, "saveButton");
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(shownText()));
            QCOMPARE(book->value("SELECT Flx_DataPagto FROM Fluxo WHERE Flx_Codigo = 1"), stored);
        } else {
            QCOMPARE(shownText(), message);
            // The focus comes back to the box through events, after the message, so the check has
            // to wait for it.
            QTRY_VERIFY(paid->hasFocus()); // kept to be put right
            click(ledger, "cancelButton");
            // Still the one message: Cancel must not check the bad date again and complain a
            // second time.
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(everything(), before);
        }
        QVERIFY(nothingHeldOpen());
    }

    // Times must be a whole number the program can count to; none is made otherwise.
    void copiesNeedAWholeNumberOfTimes_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("message"); // empty: the dialog closes without a word
        QTest::newRow("twenty digits") << "12345678901234567890"
                                       << "30"
                                       << "'12345678901234567890' is not a valid integer value";
        QTest::newRow("past the largest number") << "1e400"
                                                 << "30"
                                                 << "'1e400' is not a valid integer value";
        // Grouped thousands are refused here, although an amount may be typed as 1,234.56.
        QTest::newRow("ten million, grouped") << "10,000,000"
                                              << "30"
                                              << "'10,000,000' is not a valid integer value";
        QTest::newRow("quotes") << "'3'"
                                << "30"
                                << "''3'' is not a valid integer value";
        // -0 is a whole number and means no copies. The dialog closes without complaining about
        // the "x" in the days, and no entry is made.
        QTest::newRow("minus zero: no copy") << "-0"
                                             << "x"
                                             << "";
    }
    void copiesNeedAWholeNumberOfTimes()
    {
        QFETCH(QString, times);
        QFETCH(QString, days);
        QFETCH(QString, message);
        openLedger();
        const QStringList before = everything();
        bool stayedOpen = false;
        // Runs while the click on copyButton waits for the dialog. A refused number leaves the
        // dialog open, so it has to be closed from here, or that click would not come back.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(windowShown<CopyDialog>());
            control<QLineEdit>(windowShown<CopyDialog>(), "timesBox")->setText(times);
            control<QLineEdit>(windowShown<CopyDialog>(), "frequencyBox")->setText(days);
            click(windowShown<CopyDialog>(), "applyButton");
            stayedOpen = windowShown<CopyDialog>() && windowShown<CopyDialog>()->isVisible();
            if (stayedOpen)
                click(windowShown<CopyDialog>(), "closeButton");
        });
        click(ledger, "copyButton");
        // The dialog stays open exactly when there is a message, so that the number can be put
        // right.
        QCOMPARE(stayedOpen, !message.isEmpty());
        QCOMPARE(Messages::shown().size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(shownText(), message);
        // The entry counter is part of this picture too, so a refused or zero count must not use
        // up any codes.
        QCOMPARE(everything(), before);
        QVERIFY(nothingHeldOpen());
    }

    // A name with "%", "_", quotes, a backslash or right-to-left letters finds only the names
    // that hold it as it is, in both searches.
    void searchesMatchNamesAsTheyAre_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("codes"); // vendor and entry codes found
        // The text may stand anywhere in a name: it is in "100% Pure", "100X Pure" and "Pure",
        // codes 2, 3 and 10. One list of codes serves both searches because vendor and entry share
        // theirs.
        QTest::newRow("a name within others") << "Pure" << QStringList{"2", "3", "10"};
        // Vendor 3, "100X Pure", is there as the trap: it would match if the % were taken as a
        // wildcard.
        QTest::newRow("a percent sign") << "100% Pure" << QStringList{"2"};
        // AxB, code 5, would be found as well if the _ stood for any character.
        QTest::newRow("an underscore") << "A_B" << QStringList{"4"};
        QTest::newRow("quotes") << kQuoted << QStringList{"6"};
        // "C:dir", code 9, differs only by the missing backslash. It would be found instead if the
        // backslash were swallowed as an escape sign.
        QTest::newRow("a backslash") << "C:\\dir" << QStringList{"8"};
        QTest::newRow("right to left") << kRightToLeft << QStringList{"7"};
    }
    void searchesMatchNamesAsTheyAre()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, codes);
        openLedger();
        const QStringList before = everything();
        // the codes of the rows listed, in the order of their codes
        auto found = [&](SearchWindow &search, const QString &codeField) {
            search.show();
            auto *names = control<DBLookupComboBox>(&search, "nameList");
            const int index = names->findText(chosen);
            // A name missing from the list gives a result that can equal no list of codes, so the
            // comparison fails with a readable reason.
            if (index < 0)
                return QStringList{QStringLiteral("not offered")};
            names->setCurrentIndex(index);
            QList<qint64> listed;
            // The codes are read from the dataset behind the grid, by field, so the result does
            // not depend on which columns the grid shows.
            Dataset &results = control<DBGrid>(&search, "resultsGrid")->datasetModel()->dataset();
            for (int r = 0; r < results.recordCount(); ++r)
                listed << results.valueAtNoWait(r, results.field(codeField)->index()).toLongLong();
            // Sorted as numbers, 10 comes after 2 and 3; sorted as text it would come first and
            // the comparison would fail.
            std::sort(listed.begin(), listed.end());
            QStringList codes;
            for (qint64 code : listed)
                codes << QString::number(code);
            return codes;
        };
        {
            // Each search lives in a block of its own, so the first is gone before the second
            // opens.
            VendorSearch vendors(ledger);
            QCOMPARE(found(vendors, QStringLiteral("For_Codigo")), codes);
        }
        {
            TransactionSearch entries(ledger);
            QCOMPARE(found(entries, QStringLiteral("Flx_Codigo")), codes);
        }
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(shownText()));
        QCOMPARE(everything(), before);
        QVERIFY(nothingHeldOpen());
    }

    // Names typed into the accounts and vendors windows are kept as typed, within their fields.
    void namesAreKeptAsTyped_data()
    {
        QTest::addColumn<bool>("vendor"); // else an account
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("an account past its 60 characters") << false << "nameBox"
                                                           << "Acc_Name" << QString(70, 'a') << QString(60, 'a');
        QTest::newRow("an account with quotes, % and _") << false << "nameBox"
                                                         << "Acc_Name"
                                                         << "50% 'A_B' \"x\""
                                                         << "50% 'A_B' \"x\"";
        QTest::newRow("an account with a NUL") << false << "nameBox"
                                               << "Acc_Name" << QStringLiteral("Rent") + QChar(0) + "al"
                                               << "Rental";
        QTest::newRow("an account right to left") << false << "nameBox"
                                                  << "Acc_Name" << kRightToLeft << kRightToLeft;
        // A vendor's name may have 100 characters and an account's 60, so each window has to apply
        // its own limit.
        QTest::newRow("a vendor past its 100 characters") << true << "nameBox"
                                                          << "For_Razao" << QString(120, 'v') << QString(100, 'v');
        QTest::newRow("a vendor with quotes, % and _") << true << "nameBox"
                                                       << "For_Razao" << kQuoted + " 100%_" << kQuoted + " 100%_";
        QTest::newRow("vendor notes with a NUL") << true << "notesBox"
                                                 << "For_Memo" << QStringLiteral("call") + QChar(0) + " first"
                                                 << "call first";
        QTest::newRow("vendor notes right to left") << true << "notesBox"
                                                    << "For_Memo" << kRightToLeft << kRightToLeft;
    }
    // Adds one vendor or account and checks four things: the new row, the box after saving, the
    // counter, and that nothing else in the book moved.
    void namesAreKeptAsTyped()
    {
        QFETCH(bool, vendor);
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        const QString table = vendor ? QStringLiteral("Fornecedores") : QStringLiteral("Contas");
        const QString code = vendor ? QStringLiteral("For_Codigo") : QStringLiteral("Acc_Codigo");
        const QString counter = vendor ? QStringLiteral("Inf_Fornecedor") : QStringLiteral("Inf_Contas");
        // Informativo is left out because its counter is meant to change; it is checked by itself
        // further down.
        const QStringList untouched{QStringLiteral("Fluxo"), vendor ? QStringLiteral("Contas") : QStringLiteral("Fornecedores"),
                                    QStringLiteral("Parametros")};
        const QStringList before = everything(untouched);
        const QStringList rowsBefore = everything({table});
        // The code that Add will take, worked out before the window opens: for vendors the counter
        // is 10, so it is 11.
        const qint64 newCode = book->value(QStringLiteral("SELECT %1 + 1 FROM Informativo").arg(counter)).toLongLong();
        std::unique_ptr<MasterForm> window;
        if (vendor)
            window = std::make_unique<VendorsWindow>();
        else
            window = std::make_unique<AccountsWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        click(window.get(), "addButton");
        QWidget *target = window->findChild<QWidget *>(box);
        target->setFocus();
        auto *line = qobject_cast<QLineEdit *>(target);
        auto *memo = qobject_cast<QPlainTextEdit *>(target);
        // Text inserted at the cursor is the whole content here, because a new record starts with
        // empty boxes and nothing has to be selected first.
        if (line)
            line->insert(pasted);
        else
            memo->insertPlainText(pasted);
        click(window.get(), "saveButton");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(shownText()));
        QCOMPARE(line ? line->text() : memo->toPlainText(), stored);
        // The first arg call fills %1 to %3 together, and the code goes in for the remaining %4.
        QCOMPARE(book->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(column, table, code).arg(newCode)), stored);
        QCOMPARE(book->value(QStringLiteral("SELECT %1 FROM Informativo").arg(counter)), QString::number(newCode));
        // All rows but the new one must equal the earlier picture, so the add changed no vendor or
        // account already there.
        QCOMPARE(book->rows(QStringLiteral("SELECT * FROM %1 WHERE %2 <> %3 ORDER BY rowid").arg(table, code).arg(newCode)),
                 rowsBefore);
        QCOMPARE(everything(untouched), before);
        QVERIFY(nothingHeldOpen());
    }

    // The report's dates: anything but a date is refused with a message and no report.
    void reportDatesMustBeDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << "13452026"
                                  << "'13/45/2026' is not a valid date";
        QTest::newRow("30 February") << "02302026"
                                     << "'02/30/2026' is not a valid date";
        // This message keeps the blanks of the mask, '03/1 /    ', where the one for the paid date
        // leaves them out.
        QTest::newRow("partly typed") << "031"
                                      << "'03/1 /    ' is not a valid date";
        QTest::newRow("empty") << ""
                               << "'  /  /    ' is not a valid date";
    }
    void reportDatesMustBeDates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        CashFlowDatesDialog dialog;
        dialog.show();
        // The box must really have the focus to take keys and check its text, and for that the
        // dialog has to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *from = control<DBDateEdit>(&dialog, "fromDate");
        typeOver(from, typed);
        bool previewed = false;
        // A preview, if one opened, would keep the click on printButton from returning. This
        // closes it and notes that it was there, so the test fails instead of hanging.
        QTimer::singleShot(0, &dialog, [&] {
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                previewed = true;
                preview->accept();
            }
        });
        click(&dialog, "printButton");
        QVERIFY(!previewed);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(shownText(), message);
        QVERIFY(dialog.isVisible());
        QVERIFY(nothingHeldOpen());
    }

    // The report command: dates only as MM/dd/yyyy, names only as they are, never a report over
    // the book, and the book unchanged.
    void theReportCommandTakesDatesAndNamesAsTheyAre_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says"); // on failure: in the message; else: in the CSV
        // Both lists end with an option that still lacks its value, and each row appends the one
        // it tests: cashflow plus "02/30/2026" gives --from 02/30/2026.
        const QStringList cashflow{"report", "cashflow", "--to", "03/31/2026", "--from"};
        const QStringList vendor{"report", "vendor", "--from", "03/01/2026", "--to", "03/31/2026", "--vendor"};
        QTest::newRow("30 February") << cashflow + QStringList{"02/30/2026"} << 2 << "'02/30/2026' is not a valid date";
        QTest::newRow("month 13") << cashflow + QStringList{"13/45/2026"} << 2 << "'13/45/2026' is not a valid date";
        QTest::newRow("an empty date") << cashflow + QStringList{""} << 2 << "'' is not a valid date";
        QTest::newRow("a partly typed date") << cashflow + QStringList{"03/1"} << 2 << "'03/1' is not a valid date";
        // In CSV a field with double quotes is put in quotes and its own are doubled. Vendor 6 has
        // the one entry of -6, shown as -6.00.
        QTest::newRow("a name with quotes") << vendor + QStringList{kQuoted} << 0 << "\"O'Brien \"\"Bob\"\"\",-6.00";
        QTest::newRow("a name right to left") << vendor + QStringList{kRightToLeft} << 0 << kRightToLeft + ",-7.00";
        // As a pattern, "100%" would match "100% Pure". As a name it matches no vendor, and the
        // command has to say so.
        QTest::newRow("a percent sign is no pattern") << vendor + QStringList{"100%"} << 2 << "there is no vendor named '100%'";
        // Groc_ry would match Grocery if the _ stood for any character.
        QTest::newRow("an underscore is no pattern")
            << QStringList{"report", "account", "--from", "03/01/2026", "--to", "03/31/2026", "--account", "Groc_ry"} << 2
            << "there is no account named 'Groc_ry'";
        // The path of the book is known only once init has made it, so the row carries a marker
        // that the test replaces.
        QTest::newRow("a CSV over the book") << QStringList{"report", "vendors", "--csv", "%BOOK%"} << 2 << "is the book itself";
        QTest::newRow("a PDF over the book") << QStringList{"report", "accounts", "--pdf", "%BOOK%"} << 2 << "is the book itself";
        // The link has another name than the book, so comparing the two paths as text would not be
        // enough to notice it.
        QTest::newRow("a CSV through a link to the book")
            << QStringList{"report", "vendors", "--csv", "%LINK%"} << 2 << "is the book itself";
    }
    void theReportCommandTakesDatesAndNamesAsTheyAre()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const QString csv = book->folder() + QStringLiteral("/report.csv");
        const QString link = book->folder() + QStringLiteral("/link.csv");
        QVERIFY(QFile::link(book->path(), link));
        arguments.replaceInStrings(QStringLiteral("%BOOK%"), book->path());
        arguments.replaceInStrings(QStringLiteral("%LINK%"), link);
        // Rows that name no output file write to report.csv, which lets the test read the report
        // or see that none was made.
        if (!arguments.contains(QStringLiteral("--csv")) && !arguments.contains(QStringLiteral("--pdf")))
            arguments << QStringLiteral("--csv") << csv;
        // The test closes its own connection first, so that the digest is taken from a file at
        // rest and the command meets a book nobody holds.
        book->close();
        const QByteArray before = digest(book->path());
        const CommandRun run = runTillbook(arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode != 0) {
            QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
            // A refused command must not even leave an empty file behind.
            QVERIFY(!QFile::exists(csv));
        } else {
            QFile written(csv);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString rows = QString::fromUtf8(written.readAll());
            QVERIFY2(rows.contains(says), qPrintable(rows));
            QCOMPARE(rows.count(QLatin1Char('\n')), 3); // the heading, the vendor's one entry and the total
        }
        QCOMPARE(digest(book->path()), before);
    }

    // A book that cannot be used as it is: start-up and the report command say why, and its
    // bytes stay as they were.
    void aBookThatCannotBeUsedIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("startSays");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("commandSays"); // empty: the report is written
        // Start-up reports the problem, but the command succeeds with exit code 0, since a report
        // only reads the book.
        QTest::newRow("read-only") << "read-only"
                                   << "can be read but not written" << 0 << "";
        QTest::newRow("locked by another program") << "locked"
                                                   << "is in use by another program" << 2 << "is in use by another program";
        // Another open window stops a second one from starting, but not a report, which is still
        // written.
        QTest::newRow("open in another Tillbook") << "held"
                                                  << "already open in another Tillbook window" << 0 << "";
        QTest::newRow("cut short") << "half"
                                   << "is damaged" << 2 << "is damaged";
        QTest::newRow("cut inside its header") << "header"
                                               << "is damaged" << 2 << "is damaged";
        QTest::newRow("cut to nothing") << "nothing"
                                        << "is empty: it holds none of Tillbook's tables" << 2
                                        << "is empty: it holds none of Tillbook's tables";
    }
    // Brings the book into the named state, then tries it twice, first through the program's
    // start-up and then through the report command. The bytes must be the same at the end as they
    // were once the state was set up.
    void aBookThatCannotBeUsedIsLeftAsItIs()
    {
        QFETCH(QString, problem);
        QFETCH(QString, startSays);
        QFETCH(int, exitCode);
        QFETCH(QString, commandSays);
        book->close();
        const QString path = book->path();
        if (problem == "half" || problem == "header" || problem == "nothing") {
            QStringList many{QStringLiteral("BEGIN")};
            // 2000 entries with 200 characters of notes each make over 400,000 bytes, so half the
            // file is missing real data. Codes start at 100 to keep clear of those from init.
            for (int i = 0; i < 2000; ++i)
                many << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Obs) VALUES (%1, '2026-03-01', '%2')")
                            .arg(100 + i)
                            .arg(QString(200, 'n'));
            many << QStringLiteral("COMMIT");
            book->sql(many);
            QFile file(path);
            // An SQLite file begins with a header of 100 bytes, so cutting at 50 falls inside it;
            // at 0 nothing is left at all.
            QVERIFY(file.resize(problem == "half" ? file.size() / 2 : problem == "header" ? 50 : 0));
        }
        // read before the file is held: closing a file of one's own lets go of its locks
        const QByteArray before = digest(path);
        std::unique_ptr<ReadOnlyFile> readOnly;
        if (problem == "read-only") {
            readOnly = std::make_unique<ReadOnlyFile>(path);
            // Some accounts, such as root, can write a file in spite of its permissions; the case
            // cannot be set up there, so it is skipped.
            if (!readOnly->works())
                QSKIP("this machine lets the test write a read-only file");
        }
        // Declared outside the block because the lock has to last through both start-up and the
        // command.
        QSqlDatabase holder;
        if (problem == "locked") {
            holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(path);
            QVERIFY(holder.open());
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        // Stands in for another Tillbook by taking the lock file beside the book. tryLock(0) does
        // not wait, and the lock lasts until this object goes at the end of the test.
        QLockFile otherTillbook(path + QStringLiteral(".lock"));
        if (problem == "held")
            QVERIFY(otherTillbook.tryLock(0));

        {
            // Start-up gets data of its own on the same path. The global pointer is set to it for
            // the time of the call and cleared before data is destroyed, so that nothing, cleanup
            // included, can follow a dangling pointer.
            BookData data(path);
            bookData = &data;
            openBook(data);
            QCOMPARE(Messages::shown().size(), 1);
            // One message has to name both the book and the reason.
            QVERIFY2(shownText().contains(path) && shownText().contains(startSays), qPrintable(shownText()));
            bookData = nullptr;
        }
        const QString csv = book->folder() + QStringLiteral("/vendors.csv");
        const CommandRun run = runTillbook({"report", "vendors", "--csv", csv});
        QCOMPARE(run.exitCode, exitCode);
        // When the command should succeed, it must also be silent: an empty commandSays demands no
        // error text at all.
        QVERIFY2(commandSays.isEmpty() ? run.errors.isEmpty() : run.errors.contains(commandSays), qPrintable(run.errors));
        QCOMPARE(QFile::exists(csv), exitCode == 0);
        // Only the "locked" row has made this connection valid. It is closed, and its handle
        // cleared, before removeDatabase and before the file is read once more.
        if (holder.isValid()) {
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        }
        QCOMPARE(digest(path), before);
    }
};

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
