// The ledger window, the copy dialog and the transaction search on a real book.
#include "WindowShown.h"
#include "WindowTest.h"
#include "LedgerWalk.h"
#include "SmallDisk.h"
#include "core/Clock.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/TransactionSearch.h"
#include "ui/windows/CopyDialog.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAccessible>
#include <QComboBox>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// The entries of the book of three money accounts: code, due day in March 2026, amount, the
// number stored, and the account they belong to.
struct AccountEntry {
    // Codes run from 1 to 7 on the days 1 to 7, so sorting these entries by code or by date gives
    // the same order. storedBankBalances and everyAccountWalked depend on that when their lists
    // are compared.
    qint64 code;
    int day;
    // The sign also picks the stored kind in threeMoneyAccounts: below zero the entry is written
    // as D on Grocery, otherwise as C on Salary.
    double amount;
    const char *number; // nullptr: none stored
    // The account expected to count the entry, written by hand rather than derived from the
    // number, so that the tests compare the program against an independent answer.
    QString account;
};
// Entries 1, 3 and 5 reach Main in three ways: no number stored, an empty number, and a number no
// account has. Walked alone, Main gives 2600.00, 1400.00 and 1380.01; Savings gives 1012.34 and
// 512.34; Card gives -130.25 and -130.26.
const QList<AccountEntry> kAccountEntries{{1, 1, 2500.00, nullptr, "Main"},   {2, 2, -80.25, "CARD-9", "Card"},
                                          {3, 3, -1200.00, "", "Main"},       {4, 4, 12.34, "SAV-1", "Savings"},
                                          {5, 5, -19.99, "GONE-1", "Main"},   {6, 6, -0.01, "CARD-9", "Card"},
                                          {7, 7, -500.00, "SAV-1", "Savings"}};
// The same openings are written in currency units by threeMoneyAccounts (100.0, 1000.0 and -50.0).
// Change both together, or every expected balance is off by the difference.
const QMap<QString, qint64> kOpenings{{"Main", 10000}, {"Savings", 100000}, {"Card", -5000}}; // cents

// "code:cents" of each entry on one of those accounts, in ledger order, summed from their openings
// as a person would add them up.
QStringList walked(const QList<AccountEntry> &entries, const QStringList &accounts)
{
    // Whole cents in an integer, so the expected figures carry no binary rounding of their own.
    qint64 cents = 0;
    // All the openings are added before the first entry. For the three accounts together the walk
    // starts at 10000 + 100000 - 5000 = 105000 cents.
    for (const QString &a : accounts)
        cents += kOpenings.value(a);
    QStringList out;
    // The order of the list is taken as ledger order, which holds as long as the entries stay
    // sorted by day. An entry of another account is passed over and leaves the sum alone.
    for (const AccountEntry &e : entries)
        if (accounts.contains(e.account)) {
            // Rounded, not cut off: -19.99 has no exact binary form, so a hundred times it may lie
            // a hair beside -1999, and cutting would lose a cent.
            cents += qRound64(e.amount * 100);
            out << QStringLiteral("%1:%2").arg(e.code).arg(cents);
        }
    return out;
}
}

// Each test, and each row of its data function, runs between init and cleanup on a book of its
// own. Most go through the window as a person would, then read the result back from the book with
// SQL. A dialog blocks inside the press that opens it, so the code that works it is put on a zero
// timer before that press. Answers to questions are scripted beforehand too, and Messages::shown()
// tells afterwards what was said.
class TestFlow : public QObject, WindowTest<LedgerWindow> {
    Q_OBJECT

    // the window's controls by what they are
    DBDateEdit *dueDateBox() { return control<DBDateEdit>("dueDateBox"); }
    DBLookupComboBox *vendorList() { return control<DBLookupComboBox>("vendorList"); }
    DBLookupComboBox *accountList() { return control<DBLookupComboBox>("accountList"); }
    DBEdit *amountBox() { return control<DBEdit>("amountBox"); }
    QLineEdit *balanceBox() { return control<QLineEdit>("balanceBox"); }
    DBGrid *ledgerGrid() { return control<DBGrid>("ledgerGrid"); }
    // A name the list does not hold gives index -1, which leaves nothing chosen instead of failing
    // here. The test would then stumble later, at Save. The same goes for chooseAccount.
    void chooseVendor(const QString &name) { vendorList()->setCurrentIndex(vendorList()->findText(name)); }
    void chooseAccount(const QString &name) { accountList()->setCurrentIndex(accountList()->findText(name)); }
    void choose(const char *list, const QString &name)
    {
        auto *lookup = control<DBLookupComboBox>(list);
        lookup->setCurrentIndex(lookup->findText(name));
    }
    // Selecting all first makes the keys replace the old text, and real key presses pass the box's
    // own input handling, which setText would go round. The focus stays in the box, so the text is
    // taken when the caller leaves it or presses Save.
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // An entry through the window, as a person makes it, up to Save.
    void fillEntry(const QDate &due, const QString &vendor, const QString &account, const QString &amount)
    {
        // Add comes first, since the boxes are filled for the entry it opens. The account is
        // chosen before the amount, so the amount is typed with the account's kind already known.
        press(Role::Add);
        dueDateBox()->setDate(due);
        chooseVendor(vendor);
        chooseAccount(account);
        type(amountBox(), amount);
    }
    // Nothing here checks that Save succeeded, so tests of a refused entry can use it too. Callers
    // look at Messages::shown() and at the book.
    void addEntry(const QDate &due, const QString &vendor, const QString &account, const QString &amount)
    {
        fillEntry(due, vendor, account, amount);
        press(Role::Save);
    }
    // What another window or a search may do while an entry is edited: the accounts' and the
    // vendors' current rows are moved off those chosen in the lists.
    void moveCurrentRows(const QString &account)
    {
        // A failed QVERIFY inside a helper returns from the helper alone: the test that called it
        // is marked as failed but runs on.
        QVERIFY(bookData->accounts.locate(AccountColumn::name, account));
        bookData->vendors.first();
    }
    // Replaces the start of a test with a book of the given entries, all of vendor Acme on
    // Grocery, even those of kind C. Each string fills the first five columns as SQL, so its dates
    // and letters carry their own quotes. Codes must run from 1 to the number of entries.
    void ledger(const QStringList &entries) // code, date, month, kind, amount
    {
        // Window and book are closed while the rows go in, so the window opened at the end reads
        // them afresh. They are inserted without balances; openingMovesToTodayOrThisMonthOrTheLast
        // finds the balances right as soon as this returns, so opening fills them in.
        closeWindow();
        book->close();
        QStringList statements;
        for (const QString &e : entries)
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, "
                                         "Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccName, Flx_AccCodigo) VALUES "
                                         "(%1, 'Acme', 1, 'Grocery', (SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Grocery'))")
                              .arg(e);
        // Inf_Fluxo holds the last code given out. With three entries it is 3 and the next entry
        // gets 4; left lower, a new entry would be given a code already in use.
        statements << QStringLiteral("UPDATE Informativo SET Inf_Fluxo = %1").arg(entries.size());
        book->sql(statements);
        book->open();
        QVERIFY(showWindow());
    }
    QComboBox *moneyAccountView() { return control<QComboBox>("moneyAccountView"); }
    QComboBox *moneyAccountList() { return control<QComboBox>("moneyAccountList"); }
    // Fails at once, naming the caption, when the list lacks it; setting index -1 would quietly
    // clear the choice instead.
    void chooseIn(QComboBox *list, const QString &caption)
    {
        const int at = list->findText(caption);
        QVERIFY2(at >= 0, qPrintable(caption));
        list->setCurrentIndex(at);
    }
    // The captions in list order, so that a comparison covers the order and any extra line as well
    // as the names.
    static QStringList captions(const QComboBox *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // Main (the first account, no number) opening at 100.00, Savings (SAV-1) at 1,000.00 and
    // Card (CARD-9) at -50.00, with the entries above; the statements run after them.
    void threeMoneyAccounts(const QStringList &more = {})
    {
        // Leaves the book opened by init and puts the rows in while it is closed, as ledger does.
        closeWindow();
        book->close();
        // The order matters: this UPDATE has no WHERE, so it must run before the two accounts are
        // inserted, or they would be renamed Main and given its opening. Inf_Banco and Inf_Fluxo
        // are set to the highest codes used, 8 and 7, so a new entry gets code 8.
        QStringList statements{"UPDATE Savings SET Sav_SavingsAmount = 100.0, Sav_SavingsAccName = 'Main'",
                               "INSERT INTO Savings VALUES (7, 'Savings', 'SAV-1', 1000.0), (8, 'Card', 'CARD-9', -50.0)",
                               "INSERT INTO tillbook_money_accounts VALUES (7, 'Savings', 0), (8, 'Card', 0)",
                               "UPDATE Informativo SET Inf_Banco = 8, Inf_Fluxo = 7"};
        // Entry 4 becomes (4, '2026-03-04', '03', 'C', 12.34, 'Acme', 1, 'Salary', its code,
        // 'SAV-1'). A null number is written as NULL and an empty one as '', which keeps the two
        // cases apart in the book.
        for (const AccountEntry &e : kAccountEntries)
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_Destinatario, "
                                         "Flx_DestinatarioCodigo, Flx_AccName, Flx_AccCodigo, Flx_SavingsAccNr) VALUES "
                                         "(%1, '2026-03-%2', '03', '%3', %4, 'Acme', 1, '%5', "
                                         "(SELECT Acc_Codigo FROM Contas WHERE Acc_Name = '%5'), %6)")
                              .arg(e.code)
                              .arg(e.day, 2, 10, QLatin1Char('0'))
                              .arg(e.amount < 0 ? "D" : "C")
                              .arg(e.amount, 0, 'f', 2)
                              .arg(e.amount < 0 ? "Grocery" : "Salary")
                              .arg(e.number ? QStringLiteral("'%1'").arg(QLatin1String(e.number)) : QStringLiteral("NULL"));
        // The extra statements run last, so they can change the accounts just made, as closing
        // Card or renaming two of them does.
        book->sql(statements + more);
        book->open();
        QVERIFY(showWindow());
    }
    // What a screen reader names a list by (on Linux a list's own name is its current line).
    static QString labelOf(QWidget *list)
    {
        // Asks for the widgets standing in the Label relation to the list, which come as pairs of
        // interface and relation. A list without a label gives an empty name, so the comparison
        // fails instead of the call crashing.
        const auto labels = QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    // "code:cents" of each entry the grid shows, with its Balance column's figure.
    QStringList shownBalances()
    {
        QStringList out;
        const auto &ledger = bookData->ledger;
        for (int row = 0; row < ledger.recordCount(); ++row) {
            // Column 4 is Balance. Its text is read back through Money::typed, so a figure shown
            // as 1,012.34 becomes 101234 and can be compared with what walked adds up.
            const QString figure = ledgerGrid()->model()->index(row, 4).data().toString();
            // The code comes from the dataset and the figure from the grid. Pairing them by row
            // also checks that the grid shows the dataset's rows in the same order.
            out << QStringLiteral("%1:%2")
                       .arg(ledger.valueAt(row, ledger.code->index()).toLongLong())
                       .arg(Money::typed(figure).cents());
        }
        return out;
    }
    // "code:cents" of every entry's balance within its money account, as the file holds it.
    QStringList storedBankBalances()
    {
        QStringList out;
        // Sorted by date, which for these entries is also the order of the codes, as
        // everyAccountWalked gives them. The stored figure is a number in currency units and is
        // rounded to its cent.
        for (const QString &row : book->rows("SELECT Flx_Codigo, Flx_BankBalance FROM Fluxo ORDER BY Flx_Data"))
            out << QStringLiteral("%1:%2").arg(row.section('|', 0, 0)).arg(qRound64(row.section('|', 1).toDouble() * 100));
        return out;
    }
    static QStringList everyAccountWalked(const QList<AccountEntry> &entries)
    {
        // Each account is walked alone and its entries are then sorted by code. An entry belongs
        // to one account, so no insert overwrites another.
        QMap<qint64, QString> byCode;
        for (const QString &account : kOpenings.keys())
            for (const QString &e : walked(entries, {account}))
                byCode.insert(e.section(':', 0, 0).toLongLong(), e);
        return byCode.values();
    }

    // One row as text, its columns joined by '|' and a null shown as <null>: a receipt of 50 reads
    // "50|<null>|50|C|R" for amount, debit, credit and the two kind columns.
    QString entry(const QString &columns, qint64 code)
    {
        return book->value(QStringLiteral("SELECT %1 FROM Fluxo WHERE Flx_Codigo = %2").arg(columns).arg(code));
    }

private slots:
    void init()
    {
        // Set before the window opens, since opening looks for today's entries and the default
        // paid date is today's. All dates in these tests are chosen around 15 March 2026.
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        // Account 50 has the kind X, neither D nor C, for the cases where neither sign rule
        // applies. The two counters are set to the highest codes used here, 2 and 50.
        openBook({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme'), (2, 'Acme Tools')"),
                  QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES (50, 'Odd', 'X', 'Q')"),
                  QStringLiteral("UPDATE Informativo SET Inf_Fornecedor = 2, Inf_Contas = 50")});
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // The sign follows the account: a debit is never stored positive, a credit as typed, and the
    // column of the other kind is emptied. The vendor and the account are those the lists show,
    // wherever the vendors' and accounts' current rows have been moved since.
    void theSignFollowsTheAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("elsewhere"); // the account made current before Save; empty: none
        QTest::addColumn<QString>("stored");    // Flx_Valor|Flx_Debito|Flx_Credito|Flx_DC|Flx_PR
        // A plain 50 on a payable account is stored as -50, in the amount and in the debit column.
        QTest::newRow("debit of 50") << "Grocery"
                                     << "50"
                                     << ""
                                     << "-50|-50|<null>|D|P";
        // Already negative, so it must stay -50: flipping the sign instead of forcing it would
        // store 50.
        QTest::newRow("debit of -50") << "Grocery"
                                      << "-50"
                                      << ""
                                      << "-50|-50|<null>|D|P";
        // A receivable account leaves the sign as typed; the next row is a refund, which stays
        // negative but is still a credit.
        QTest::newRow("credit of 50") << "Salary"
                                      << "50"
                                      << ""
                                      << "50|<null>|50|C|R";
        QTest::newRow("credit of -50") << "Salary"
                                       << "-50"
                                       << ""
                                       << "-50|<null>|-50|C|R";
        // For a kind that is neither D nor C the amount is kept as typed and both side columns
        // stay empty. The thousands comma is accepted.
        QTest::newRow("another kind") << "Odd"
                                      << "1,234.56"
                                      << ""
                                      << "1234.56|<null>|<null>|X|Q";
        // Salary is made the current row before Save. Taking the kind from that row instead of
        // from the chosen account would store 50 as a credit.
        QTest::newRow("debit, a receivable current") << "Grocery"
                                                     << "50"
                                                     << "Salary"
                                                     << "-50|-50|<null>|D|P";
        QTest::newRow("credit, a payable current") << "Salary"
                                                   << "50"
                                                   << "Grocery"
                                                   << "50|<null>|50|C|R";
        // Grocery is current here, so a kind read from the current row would put -7 into the debit
        // column.
        QTest::newRow("another kind, a payable current") << "Odd"
                                                         << "-7"
                                                         << "Grocery"
                                                         << "-7|<null>|<null>|X|Q";
    }
    void theSignFollowsTheAccount()
    {
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(QString, elsewhere);
        QFETCH(QString, stored);
        fillEntry(QDate(2026, 3, 2), QStringLiteral("Acme Tools"), account, typed);
        // Between filling and saving, since that is when another window could move the current
        // rows under the entry being edited.
        if (!elsewhere.isEmpty())
            moveCurrentRows(elsewhere);
        press(Role::Save);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        // The fresh book has given out no code yet, so the entry just saved is number 1.
        QCOMPARE(entry("Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_PR", 1), stored);
        // The month is stored as two digits and the original due date equals the due date, since
        // the entry is new.
        QCOMPARE(entry("Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccName, Flx_Mes, Flx_Data, Flx_DataOriginal", 1),
                 QStringLiteral("Acme Tools|2|%1|03|2026-03-02|2026-03-02").arg(account));
        // Checks the stored code as well as the name, so a name of one account saved with the code
        // of another is caught.
        QCOMPARE(entry("Flx_AccCodigo", 1),
                 book->value(QStringLiteral("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = '%1'").arg(account)));
        // A transaction is open while an entry is edited, and Save has to end it.
        QVERIFY(!bookData->connection.inTransaction());
    }

    // The entry first holds -80 in the debit column. After the switch to Salary the 80 belongs in
    // the credit column, and a debit left behind would make the entry count on both sides.
    void aChangeOfKindLeavesNoAmountOnTheOtherSide()
    {
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("80"));
        press(Role::Edit);
        chooseAccount(QStringLiteral("Salary"));
        type(amountBox(), QStringLiteral("80"));
        press(Role::Save);
        QCOMPARE(entry("Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC", 1), QStringLiteral("80|<null>|80|C"));
    }

    // Browsing writes nothing: a saved receipt whose account has since become payable keeps its
    // amount, its columns and its kind when the focus passes through the amount.
    void movingThroughASavedAmountRewritesNothing()
    {
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Salary"), QStringLiteral("1000"));
        // Changed straight in the book, so the entry saved above still has the kind C while its
        // account now says D. That mismatch would tempt a sign rule run on focus out into
        // rewriting 1000 as -1000.
        book->sql({QStringLiteral("UPDATE Contas SET Acc_DC = 'D', Acc_PR = 'P' WHERE Acc_Name = 'Salary'")});
        // The accounts are read again and the window shown again, so the list and the rule work
        // with the new kind. Without this the test would pass against the old one.
        bookData->accounts.refresh();
        QVERIFY(showWindow());
        const QString before = entry("Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_ValorPrevisto", 1);
        // Flx_ValorPrevisto is the running balance, 1000 for the single entry.
        QCOMPARE(before, QStringLiteral("1000|<null>|1000|C|1000"));
        auto *amount = amountBox();
        // The amount is entered by mouse and left by Tab, then the focus is put on the grid: the
        // ways a person passes through a box while browsing.
        QTest::mouseClick(amount, Qt::LeftButton);
        QVERIFY(amount->hasFocus());
        QTest::keyClick(amount, Qt::Key_Tab);
        ledgerGrid()->setFocus();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(entry("Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_ValorPrevisto", 1), before);
        // Passing through must not have started an edit either; the state would give that away
        // even when no value changed.
        QCOMPARE(bookData->ledger.state(), Dataset::Browsing);
        QCOMPARE(amount->text(), QStringLiteral("1,000.00"));
        QVERIFY(!bookData->connection.inTransaction());
    }

    // Save gives the amount the sign of the account being saved: an untouched expense moved to a
    // receivable account comes in, a receipt moved to a payable account goes out, and an amount
    // typed in the same edit is taken as typed.
    void movingAnEntryToAnAccountOfTheOtherKind_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("retyped");   // empty: the amount is not touched
        QTest::addColumn<bool>("typedFirst");   // retyped and left before the account is switched
        QTest::addColumn<QString>("elsewhere"); // the account made current before Save; empty: none
        QTest::addColumn<QString>("stored");    // Flx_Valor|Flx_Debito|Flx_Credito|Flx_DC|Flx_PR
        // Stored as -55 on Grocery and not touched again, it must turn into 55 on Salary. Compare
        // the row retyped as a refund, where -55 stays negative because it was typed.
        QTest::newRow("expense to receivable") << "Grocery"
                                               << "55"
                                               << "Salary"
                                               << "" << false << ""
                                               << "55|<null>|55|C|R";
        QTest::newRow("receipt to payable") << "Salary"
                                            << "55"
                                            << "Grocery"
                                            << "" << false << ""
                                            << "-55|-55|<null>|D|P";
        // Moved to a payable account a refund is already -55, so reversing the sign would be
        // wrong: the result on a payable is below zero whatever it was before.
        QTest::newRow("refund to payable") << "Salary"
                                           << "-55"
                                           << "Grocery"
                                           << "" << false << ""
                                           << "-55|-55|<null>|D|P";
        // Typed after the switch to Salary, -55 is a refund and keeps its sign, as a new entry on
        // Salary would.
        QTest::newRow("expense to receivable, retyped as a refund") << "Grocery"
                                                                    << "55"
                                                                    << "Salary"
                                                                    << "-55" << false << ""
                                                                    << "-55|<null>|-55|C|R";
        // Typed as 55 while Grocery is chosen, the box shows -55.00 once left. The switch to
        // Salary has to bring back what was typed, not keep the sign the payable gave it.
        QTest::newRow("retyped on the payable, then receivable") << "Grocery"
                                                                 << "10"
                                                                 << "Salary"
                                                                 << "55" << true << ""
                                                                 << "55|<null>|55|C|R";
        // An empty "from" means a new entry: the test then presses Add with Grocery chosen first,
        // and the "typed" column is not used.
        QTest::newRow("new entry typed on a payable, then receivable") << ""
                                                                       << ""
                                                                       << "Salary"
                                                                       << "55" << true << ""
                                                                       << "55|<null>|55|C|R";
        // Grocery is made current after Salary is chosen, so the sign must come from the list and
        // not from the current row.
        QTest::newRow("expense to receivable, a payable current") << "Grocery"
                                                                  << "55"
                                                                  << "Salary"
                                                                  << "" << false << "Grocery"
                                                                  << "55|<null>|55|C|R";
    }
    void movingAnEntryToAnAccountOfTheOtherKind()
    {
        QFETCH(QString, from);
        QFETCH(QString, typed);
        QFETCH(QString, to);
        QFETCH(QString, retyped);
        QFETCH(bool, typedFirst);
        QFETCH(QString, elsewhere);
        QFETCH(QString, stored);
        auto *amount = amountBox();
        // A new entry starts on Grocery, a payable, so that the later switch changes the kind.
        // Otherwise an entry is saved first and then opened again.
        if (from.isEmpty()) {
            press(Role::Add);
            dueDateBox()->setDate(QDate(2026, 3, 2));
            chooseVendor(QStringLiteral("Acme"));
            chooseAccount(QStringLiteral("Grocery"));
        } else {
            addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), from, typed);
            press(Role::Edit);
        }
        // Tab makes the box take its text before the account changes. In the other order, below,
        // the amount is typed when the new account is already chosen.
        if (typedFirst) {
            type(amount, retyped);
            QTest::keyClick(amount, Qt::Key_Tab);
            // 55 reads -55.00 at this point; the check proves that the payable's sign was really
            // applied before the switch.
            QCOMPARE(amount->text(), QStringLiteral("-%1.00").arg(retyped)); // the payable's sign, for now
        }
        chooseAccount(to);
        if (!retyped.isEmpty() && !typedFirst)
            type(amount, retyped);
        // Last before Save, so that nothing the test does afterwards can put the current rows
        // back.
        if (!elsewhere.isEmpty())
            moveCurrentRows(elsewhere);
        press(Role::Save);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(entry("Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_PR", 1), stored);
        // With one entry and an opening of zero the balance equals the amount, so the row "expense
        // to receivable" gives "55=55".
        QCOMPARE(balancesAndWalk(*book), QStringList{QStringLiteral("%1=%1").arg(stored.section('|', 0, 0))});
    }

    // Names need not be unique: the list tells lines of one name apart, and the entry stores the
    // one chosen, by its code.
    void theSecondOfTwoEqualNamesIsTheOneStored()
    {
        // The two accounts differ in kind and the two vendors in city, which is what the lists add
        // in brackets to tell equal names apart. The kinds also make a mix-up visible in the sign.
        book->sql({QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES "
                                  "(60, 'Rent', 'D', 'P'), (61, 'Rent', 'C', 'R')"),
                   QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Cidade) VALUES "
                                  "(3, 'Bolt', 'Austin'), (4, 'Bolt', 'Boston')")});
        bookData->accounts.refresh();
        bookData->vendors.refresh();
        QVERIFY(showWindow());
        auto *accounts = accountList();
        auto *vendors = vendorList();
        // The lines not chosen are checked too: both of a pair must carry their addition, not just
        // the second.
        QVERIFY(accounts->findText(QStringLiteral("Rent (Payable)")) >= 0);
        QVERIFY(vendors->findText(QStringLiteral("Bolt (Austin)")) >= 0);
        addEntry(QDate(2026, 3, 2), QStringLiteral("Bolt (Boston)"), QStringLiteral("Rent (Receivable)"), QStringLiteral("700"));
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        // The entry stores the plain names, Rent and Bolt, without the brackets. The codes 61 and
        // 4 alone say which of the two was meant.
        QCOMPARE(entry("Flx_AccCodigo, Flx_AccName, Flx_DC, Flx_Valor, Flx_Credito, Flx_DestinatarioCodigo, Flx_Destinatario", 1),
                 QStringLiteral("61|Rent|C|700|700|4|Bolt"));
        // After Save the lists must still show the lines chosen. Found by the stored name they
        // could as well land on the first of each pair.
        QCOMPARE(accounts->currentText(), QStringLiteral("Rent (Receivable)"));
        QCOMPARE(vendors->currentText(), QStringLiteral("Bolt (Boston)"));
    }

    // An entry's vendor is its code: a renamed vendor's entries show the new name and save.
    void aRenamedVendorsEntriesShowItsNewName()
    {
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("5"));
        // Renamed in the vendors' table alone: the entry itself still holds the name Acme at this
        // point.
        book->sql({QStringLiteral("UPDATE Fornecedores SET For_Razao = 'Acme Corp' WHERE For_Codigo = 1")});
        bookData->vendors.refresh();
        QVERIFY(showWindow());
        QCOMPARE(vendorList()->currentText(), QStringLiteral("Acme Corp"));
        // Edit and Save with no change of the vendor are enough to bring the stored name up to
        // date, since Save writes the name belonging to the code.
        press(Role::Edit);
        press(Role::Save);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(entry("Flx_DestinatarioCodigo, Flx_Destinatario", 1), QStringLiteral("1|Acme Corp"));
    }

    // Amounts are whole cents: no binary leftover in a balance, no red zero, nothing beyond the
    // cent or the largest amount taken as typed.
    void amountsAreWholeCents_data()
    {
        QTest::addColumn<QStringList>("typed"); // into Salary when positive, else Grocery
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("balances");
        // In binary floating point 0.3 - 0.1 - 0.2 leaves about -0.00000000000000003, which would
        // show as a negative zero in red. In cents it is 30 - 10 - 20 = 0.
        QTest::newRow("0.30 in, 0.10 and 0.20 out")
            << QStringList{"0.30", "-0.10", "-0.20"} << "" << QStringList{"0.3", "0.2", "0"};
        // The large amount in between makes the binary leftover bigger: 1000.1 - 1000 is not
        // exactly 0.1 in floating point. The balances must be 1000.1, 0.1 and 0.
        QTest::newRow("a thousand of 0.10") << QStringList{"1,000.10", "-1,000.00", "-0.10"} << ""
                                            << QStringList{"1000.1", "0.1", "0"};
        // Also the widest figure the balance box has to show whole, which the width check below
        // measures.
        QTest::newRow("the largest amount") << QStringList{"99,999,999,999.99"} << "" << QStringList{"99999999999.99"};
        // Three decimals, but the last is a zero, so no part of a cent is lost and the amount is
        // accepted. Counting decimals alone would refuse it.
        QTest::newRow("trailing zeros") << QStringList{"12.500"} << "" << QStringList{"12.5"};
        // One cent above the largest amount, so the limit itself is tested from both sides
        // together with the row for 99,999,999,999.99.
        QTest::newRow("beyond the largest") << QStringList{"100,000,000,000"}
                                            << "'100,000,000,000' is too large an amount: the largest is 99,999,999,999.99"
                                            << QStringList{};
        QTest::newRow("a part of a cent") << QStringList{"0.005"}
                                          << "'0.005' has more than two decimals: amounts are kept in whole cents"
                                          << QStringList{};
    }
    void amountsAreWholeCents()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, balances);
        // One day later for each, so that ledger order is the order of typing and the balances
        // come out in the order listed.
        for (int i = 0; i < typed.size(); ++i)
            addEntry(QDate(2026, 3, 2 + i), QStringLiteral("Acme"),
                     typed[i].startsWith('-') ? QStringLiteral("Grocery") : QStringLiteral("Salary"), typed[i]);
        // A refused amount leaves its entry open in the window; it is cancelled, and the book must
        // then hold no entry, as the empty list of balances says.
        if (!message.isEmpty()) {
            QCOMPARE(Messages::shown().value(0).text, message);
            QVERIFY(window->isEditing());
            press(Role::Cancel);
        }
        QCOMPARE(book->rows("SELECT Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Data"), balances);
        for (const QString &stepped : balancesAndWalk(*book))
            QCOMPARE(stepped.section('=', 0, 0), stepped.section('=', 1)); // to the last bit
        // Runs for the accepted rows, whose last balance is zero or above, so black is the right
        // colour in all of them.
        if (!balances.isEmpty()) {
            bookData->ledger.last();
            auto *balance = balanceBox();
            // Catches a balance of zero written as -0.00.
            QVERIFY(!balance->text().startsWith('-'));
            QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::black));
            QVERIFY2(QFontMetrics(balance->font()).horizontalAdvance(balance->text()) <= balance->contentsRect().width(),
                     "the balance is shown whole");
            // The grid colours its Balance column by itself, so it is checked apart from the box.
            const QModelIndex last = ledgerGrid()->model()->index(balances.size() - 1, 4);
            QCOMPARE(last.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        }
    }

    // One money account shown: only its entries, each with its balance within the account from its
    // opening; all of them: every entry, with the total of every account, openings included. The
    // balance box shows the current entry's figure, and the current entry stays where it is shown.
    void theAccountShownGivesTheEntriesAndBalances_data()
    {
        // The text is the line to choose in the view; the accounts are those whose openings and
        // entries have to be counted for it.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("all of them") << "All money accounts" << QStringList{"Main", "Savings", "Card"};
        QTest::newRow("the first, also for no or an unknown number") << "Main" << QStringList{"Main"};
        QTest::newRow("savings") << "Savings" << QStringList{"Savings"};
        QTest::newRow("a card below zero") << "Card" << QStringList{"Card"};
    }
    void theAccountShownGivesTheEntriesAndBalances()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, accounts);
        threeMoneyAccounts();
        // Entry 6 is made current in the view of its own account first, so that the next change of
        // view has a current entry to keep.
        chooseIn(moneyAccountView(), QStringLiteral("Card"));
        QVERIFY(bookData->ledger.locate(LedgerColumn::code, 6));
        chooseIn(moneyAccountView(), view);
        const QStringList expected = walked(kAccountEntries, accounts);
        QCOMPARE(shownBalances(), expected);
        // In the views of Main and Savings entry 6 is not shown, so nothing is asked about it
        // there. In the view of all and of Card it has to remain the current one.
        if (accounts.contains("Card"))
            QCOMPARE(bookData->ledger.code->asLargeInt(), 6);
        // The first row proves that the opening is counted, the last that the sum runs to the end.
        // In the Card view both are below zero, -130.25 and -130.26, and so both red.
        for (int row : {0, bookData->ledger.recordCount() - 1}) {
            // The dataset is moved rather than the grid clicked; the balance box has to follow the
            // current entry.
            bookData->ledger.goTo(row);
            const qint64 cents = expected[row].section(':', 1).toLongLong();
            QCOMPARE(balanceBox()->text(), Money::fromCents(cents).text());
            QCOMPARE(balanceBox()->palette().color(QPalette::Text), QColor(cents < 0 ? Qt::red : Qt::black));
            QCOMPARE(ledgerGrid()->model()->index(row, 4).data(Qt::ForegroundRole).value<QColor>(),
                     QColor(cents < 0 ? Qt::red : Qt::black));
        }
    }

    // A new entry goes to the account shown above the grid, else to the one last saved with; its
    // number and name are the account's.
    void aNewEntryTakesTheAccountShownElseTheLastOneUsed()
    {
        threeMoneyAccounts();
        chooseIn(moneyAccountView(), QStringLiteral("Savings"));
        fillEntry(QDate(2026, 3, 10), QStringLiteral("Acme"), QStringLiteral("Salary"), QStringLiteral("7.66"));
        // Chosen by the window itself: the test has not touched the entry's money account list.
        QCOMPARE(moneyAccountList()->currentText(), QStringLiteral("Savings"));
        press(Role::Save);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        // Code 8 follows the 7 entries of the book. Number and name are both stored, and both must
        // come from the same account.
        QCOMPARE(entry("Flx_SavingsAccNr, Flx_SavingsAccName", 8), QStringLiteral("SAV-1|Savings"));
        QCOMPARE(bookData->ledger.code->asLargeInt(), 8);
        QCOMPARE(balanceBox()->text(), QStringLiteral("520.00")); // 1,000.00 + 12.34 - 500.00 + 7.66
        // With no single account shown, the account of the entry just saved is offered.
        chooseIn(moneyAccountView(), QStringLiteral("All money accounts"));
        press(Role::Add);
        QCOMPARE(moneyAccountList()->currentText(), QStringLiteral("Savings"));
        press(Role::Cancel);
    }

    // Closing the window with only the entry's money account changed asks before the change is
    // dropped; No keeps the window editing.
    void closingAsksWhenOnlyTheMoneyAccountChanged()
    {
        threeMoneyAccounts();
        QVERIFY(bookData->ledger.locate(LedgerColumn::code, 4)); // on Savings
        press(Role::Edit);
        // The one change made. This list is an ordinary QComboBox, so the question has to come
        // also when none of the boxes bound to the entry was touched.
        chooseIn(moneyAccountList(), QStringLiteral("Card"));
        // The answer must be ready before close(), which asks while it runs.
        Messages::scriptAnswers({false});
        window->close();
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Discard the changes to this record?"));
        QVERIFY(window->isEditing());
        press(Role::Cancel);
        // No kept the edit open and Cancel then dropped it, so the book still has the old account.
        QCOMPARE(entry("Flx_SavingsAccNr", 4), QStringLiteral("SAV-1"));
    }

    // An entry moved to another money account: both accounts' balances from its day on are put
    // right, and it leaves the view of the account it left.
    void anEntryMovedToAnotherAccountMendsBothBalances()
    {
        threeMoneyAccounts();
        chooseIn(moneyAccountView(), QStringLiteral("Savings"));
        QVERIFY(bookData->ledger.locate(LedgerColumn::code, 4));
        QCOMPARE(moneyAccountList()->currentText(), QStringLiteral("Savings"));
        press(Role::Edit);
        chooseIn(moneyAccountList(), QStringLiteral("Card"));
        press(Role::Save);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(entry("Flx_SavingsAccNr, Flx_SavingsAccName", 4), QStringLiteral("CARD-9|Card"));
        // The expected result is worked out by moving the entry in a copy of the list; index 3
        // holds code 4.
        QList<AccountEntry> moved = kAccountEntries;
        moved[3].account = QStringLiteral("Card");
        // Card now runs -130.25, then -117.91 with the 12.34, then -117.92. Savings loses the
        // 12.34, so entry 7 stands at 500.00 instead of 512.34.
        QCOMPARE(storedBankBalances(), everyAccountWalked(moved));
        // Still in the view of Savings: entry 4 is gone from it and entry 7 alone is left.
        QCOMPARE(shownBalances(), walked(moved, {"Savings"}));
        chooseIn(moneyAccountView(), QStringLiteral("Card"));
        QCOMPARE(shownBalances(), walked(moved, {"Card"}));
    }

    // A closed account is shown, marked, and keeps its entries, but a new entry is not put on it,
    // not even while it is the one shown.
    void aClosedAccountTakesNoNewEntry()
    {
        threeMoneyAccounts({"UPDATE tillbook_money_accounts SET Mac_Closed = 1 WHERE Sav_Code = 8"});
        QCOMPARE(captions(moneyAccountView()), (QStringList{"All money accounts", "Main", "Savings", "Card (closed)"}));
        // An entry already on the closed account: its list has to offer that account, though a new
        // entry's does not.
        QVERIFY(bookData->ledger.locate(LedgerColumn::code, 2));
        QCOMPARE(moneyAccountList()->currentText(), QStringLiteral("Card (closed)"));
        press(Role::Edit);
        type(amountBox(), QStringLiteral("81"));
        press(Role::Save);
        // Typed as 81 on Grocery, so stored as -81. Saving must not push the entry off its closed
        // account.
        QCOMPARE(entry("Flx_Valor, Flx_SavingsAccNr", 2), QStringLiteral("-81|CARD-9"));
        // The second view is the hard case: the account shown would be the natural offer for a new
        // entry, but it is closed.
        for (const QString &view : {QStringLiteral("All money accounts"), QStringLiteral("Card (closed)")}) {
            chooseIn(moneyAccountView(), view);
            press(Role::Add);
            QCOMPARE(captions(moneyAccountList()), (QStringList{"Main", "Savings"}));
            // The list must offer one of the open accounts, not stand empty because its usual
            // choice is left out.
            QVERIFY(moneyAccountList()->currentIndex() >= 0);
            press(Role::Cancel);
        }
    }

    // Two accounts of one name are told apart by their numbers, and the one chosen is saved,
    // wherever the money accounts' table stands.
    void twoAccountsOfOneNameAreSavedByTheirKey()
    {
        // Main keeps a name of its own and so stays without a number in the list; the two called
        // Checking get theirs in brackets.
        threeMoneyAccounts({"UPDATE Savings SET Sav_SavingsAccName = 'Checking' WHERE Sav_Code IN (7, 8)"});
        QCOMPARE(captions(moneyAccountView()),
                 (QStringList{"All money accounts", "Main", "Checking (SAV-1)", "Checking (CARD-9)"}));
        chooseIn(moneyAccountView(), QStringLiteral("Checking (SAV-1)"));
        // The expected figures are still looked up under Savings, the name this account has in the
        // list of test entries; the new name exists in the book alone.
        QCOMPARE(shownBalances(), walked(kAccountEntries, {"Savings"}));
        fillEntry(QDate(2026, 3, 10), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("5"));
        // Differs from the account shown, which is the one a new entry is offered, so the choice
        // made by hand has to win.
        chooseIn(moneyAccountList(), QStringLiteral("Checking (CARD-9)"));
        // Moves the money accounts' current row to the other Checking. Saving by that row, or by
        // the first match on the name, would store SAV-1.
        QVERIFY(bookData->savings.locate(SavingsColumn::number, QStringLiteral("SAV-1")));
        press(Role::Save);
        QCOMPARE(entry("Flx_SavingsAccNr, Flx_SavingsAccName", 8), QStringLiteral("CARD-9|Checking"));
    }

    // An account whose number another account has first would have its entries counted there:
    // Save says so and stores nothing.
    void anAccountOfAnotherOnesNumberTakesNoEntry()
    {
        // Cash has an empty number, and Main has none either. Entries without a number count in
        // the first account, so one saved on Cash would turn up in Main's balance.
        threeMoneyAccounts(
            {"INSERT INTO Savings VALUES (9, 'Cash', '', 0.0)", "INSERT INTO tillbook_money_accounts VALUES (9, 'Cash', 0)"});
        fillEntry(QDate(2026, 3, 10), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("5"));
        chooseIn(moneyAccountList(), QStringLiteral("Cash"));
        press(Role::Save);
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("An entry on the money account Cash would be counted in Main: neither has an account "
                                "number. Give Cash a number of its own in Profiles > Money Accounts. The entry is not "
                                "saved yet."));
        // The entry stays open, so another account can still be chosen without typing it again.
        QVERIFY(window->isEditing());
        press(Role::Cancel);
        // Still the seven entries the book started with.
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("7"));
    }

    // The entry's money account is reached by Tab after the account and by Alt+M, and named by its
    // label; the view above the grid by Alt+V.
    void theMoneyAccountListIsReachedByTheKeys()
    {
        press(Role::Add);
        accountList()->setFocus();
        QTest::keyClick(accountList(), Qt::Key_Tab);
        // Polled, since the focus may arrive a moment after the key.
        QTRY_COMPARE(QApplication::focusWidget(), moneyAccountList());
        QCOMPARE(labelOf(moneyAccountList()), QStringLiteral("Money Account"));
        // The focus is moved away first; it stands on the list already, and Alt+M would otherwise
        // prove nothing.
        dueDateBox()->setFocus();
        QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), moneyAccountList());
        // The view above the grid is tried while browsing, after the edit has ended.
        press(Role::Cancel);
        QTest::keyClick(window, Qt::Key_V, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), moneyAccountView());
        QCOMPARE(labelOf(moneyAccountView()), QStringLiteral("View"));
    }

    // Save stores no entry without a real due date: it would sort before every other entry and
    // shift every balance, and no date range would ever list it.
    void anEntryWithoutADueDateIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Please, inform the Due Date!";
        // 01/01/0001 is a date of the calendar, so the box itself accepts it. The refusal has to
        // come from the book's own lower limit of 01/01/1900.
        QTest::newRow("year 1") << "01010001"
                                << "'01/01/0001' is not a valid due date: the book keeps due dates from 01/01/1900 on.";
    }
    void anEntryWithoutADueDateIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        press(Role::Add);
        auto *due = dueDateBox();
        // The other boxes are filled correctly afterwards, so the due date is the one thing Save
        // can object to.
        QTest::keyClicks(due, typed);
        chooseVendor(QStringLiteral("Acme"));
        chooseAccount(QStringLiteral("Grocery"));
        type(amountBox(), QStringLiteral("10"));
        press(Role::Save);
        QCOMPARE(Messages::shown().value(0).text, message);
        QVERIFY(window->isEditing());
        // Save was pressed with the focus elsewhere; it has to return to the box at fault.
        QVERIFY(due->hasFocus());
        press(Role::Cancel);
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
    }

    // Every way to save writes the first due date, also Alt+S with the focus still in Due Date.
    void saveFromTheDueDateWritesTheFirstDueDate()
    {
        // Alt and a letter reach a button's shortcut only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window));
        press(Role::Add);
        chooseVendor(QStringLiteral("Acme"));
        chooseAccount(QStringLiteral("Grocery"));
        type(amountBox(), QStringLiteral("10"));
        auto *due = dueDateBox();
        // The due date is typed last and not left, so its text has not been taken by a change of
        // focus when Alt+S is pressed. Save must fetch it first, or the entry would go in without
        // it.
        due->setFocus();
        QTest::keyClicks(due, QStringLiteral("03092026"));
        QTest::keyClick(due, Qt::Key_S, Qt::AltModifier);
        // Polled because a button pressed by its letter acts a moment later.
        QTRY_VERIFY(!window->isEditing());
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QCOMPARE(entry("Flx_Data, Flx_DataOriginal, Flx_Mes", 1), QStringLiteral("2026-03-09|2026-03-09|03"));
    }

    void aLongSeriesIsMadeWhole()
    {
        // One entry of -1.25 and 10000 daily copies. 10000 days after 01/01/2000 is 05/19/2027,
        // the date the question and the book must both give.
        ledger({"1, '2000-01-01', '01', 'D', -1.25"});
        // The timer is set before Copy is pressed: the press does not return until the dialog is
        // closed, and the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            windowShown<CopyDialog>()->findChild<QLineEdit *>("timesBox")->setText(QStringLiteral("10000"));
            windowShown<CopyDialog>()->findChild<QLineEdit *>("frequencyBox")->setText(QStringLiteral("1"));
            QTest::mouseClick(windowShown<CopyDialog>()->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
        });
        // More than 50 copies raise a question, so Yes is scripted before the dialog opens.
        Messages::scriptAnswers({true});
        press(Role::Copy);
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("This makes 10000 entries, the last due 05/19/2027. Make them?"));
        // The count of different codes equals the count of entries, so no code was given twice,
        // and the highest is also the counter checked next.
        QCOMPARE(book->value("SELECT count(*), count(DISTINCT Flx_Codigo), max(Flx_Data), max(Flx_Codigo) FROM Fluxo"),
                 QStringLiteral("10001|10001|2027-05-19|10001"));
        QCOMPARE(book->value("SELECT Inf_Fluxo FROM Informativo"), QStringLiteral("10001"));
        const QStringList balances = balancesAndWalk(*book);
        // 10001 entries of -1.25 make -12501.25 exactly; an error gathered over the long sum would
        // show here.
        QCOMPARE(balances.last(), QStringLiteral("-12501.25=-12501.25"));
        for (const QString &b : balances)
            QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
    }

    void balancesFollowEveryChangeAndNegativesAreRed()
    {
        // 100 in, then 30 and 50 out: the balance passes 100, 70 and 20. The fourth entry, 40 out,
        // takes it to -20 and turns it red.
        addEntry(QDate(2026, 3, 1), QStringLiteral("Acme"), QStringLiteral("Salary"), QStringLiteral("100"));
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("30"));
        addEntry(QDate(2026, 3, 3), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("50"));
        auto *balance = balanceBox();
        QCOMPARE(balance->text(), QStringLiteral("20.00"));
        QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::black));
        auto *progress = control<QProgressBar>("balanceProgress");
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->format(), QStringLiteral("Balance successfully updated!"));

        addEntry(QDate(2026, 3, 4), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("40"));
        QCOMPARE(balance->text(), QStringLiteral("-20.00"));
        QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::red));
        // The amount box has its own colour: the amount is -40.00.
        QCOMPARE(amountBox()->palette().color(QPalette::Text), QColor(Qt::red));
        const QStringList balances = balancesAndWalk(*book);
        QCOMPARE(balances, (QStringList{"100=100", "70=70", "20=20", "-20=-20"}));

        // the grid: titled columns a person can widen, balances below 0 red, rows alternating
        // white and the program's pale colour
        const DatasetModel *grid = ledgerGrid()->datasetModel();
        QStringList titles;
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{"Date", "Vendor", "Account", "Amount", "Balance", "Status"}));
        QVERIFY(ledgerGrid()->horizontalHeader()->isVisible());
        // Interactive is the mode in which a person can drag a column wider.
        QCOMPARE(ledgerGrid()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
        // Row 3 is the fourth entry, the one that brought the balance below zero; row 0 stands at
        // 100 and has to be black.
        QCOMPARE(grid->data(grid->index(3, 2), Qt::DisplayRole).toString(), QStringLiteral("Grocery"));
        QCOMPARE(grid->data(grid->index(3, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(grid->data(grid->index(0, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(grid->data(grid->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        QCOMPARE(grid->data(grid->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(235, 238, 200));

        // moving an entry to an earlier day changes the balances from there on
        bookData->ledger.last();
        // The entry of 40 moves from the last place to the first, so the walk becomes -40, 60, 30
        // and -20. The end is unchanged but every balance before it is new.
        press(Role::Edit);
        dueDateBox()->setDate(QDate(2026, 2, 27));
        press(Role::Save);
        QCOMPARE(balancesAndWalk(*book), (QStringList{"-40=-40", "60=60", "30=30", "-20=-20"}));
        // The month follows the new date while the original due date keeps the day first saved.
        QCOMPARE(entry("Flx_DataOriginal, Flx_Mes", 4), QStringLiteral("2026-03-04|02")); // the first due date stays
    }

    // An entry and the balances it changes are kept together or not at all: on a disk with
    // room for the entry but not for its balances, Save keeps nothing and says so, and the same
    // Save once there is room keeps both.
    // 3,000 entries of -1 on one day, the ledger open on a small disk with 64 KB free
    std::unique_ptr<SmallDisk> aLedgerOnAFullDisk()
    {
        // All of one day and one kind, so they are ordered by code and the balance after entry n
        // is -n. The tests below check the whole book with that one comparison, Flx_ValorPrevisto
        // = -Flx_Codigo.
        QStringList entries;
        for (int code = 1; code <= 3000; ++code)
            entries << QStringLiteral("%1, '2025-06-01', '06', 'D', -1").arg(code);
        // Opening the window here works out the 3000 balances while there is still plenty of room.
        ledger(entries);
        // Window and book are closed before the book's folder is put on the small disk, and opened
        // again from there.
        closeWindow();
        book->close();
        auto disk = std::make_unique<SmallDisk>(book->folder(), QStringLiteral("8m"));
        // Where no small disk can be set up the result is null, and the tests that call this
        // return without checking anything.
        if (!disk->ready())
            return nullptr;
        book->open();
        if (!showWindow())
            return nullptr;
        // Done last, after book and window are open, so the shortage meets the change under test
        // and not the opening. The caller has to keep the returned disk for as long as it uses the
        // book.
        disk->leaveFree(64 * 1024);
        return disk;
    }

    void aSaveOnAFullDiskKeepsTheEntryAndItsBalancesOrNeither()
    {
        const std::unique_ptr<SmallDisk> disk = aLedgerOnAFullDisk();
        if (!disk)
            return;

        // the earliest entry of all: every balance changes
        addEntry(QDate(2020, 1, 1), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("5"));
        // One message alone: a failure while the balances are written must not be reported a
        // second time for the entry.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text,
                 QStringLiteral("The disk that holds the book %1 is full: the change was not saved.").arg(book->path()));
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Fluxo")), QStringLiteral("3000"));
        // Balances are checked as well as the count, since some of them may have been rewritten
        // before the disk ran full and have to be back.
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Fluxo WHERE Flx_ValorPrevisto = -Flx_Codigo")),
                 QStringLiteral("3000"));
        // The window has gone back to browsing, so the entry is typed again below once there is
        // room.
        QVERIFY(!window->isEditing());
        QVERIFY(!bookData->connection.inTransaction());
        // The list in the window must agree with the book and not keep a line for the entry that
        // was not stored.
        QCOMPARE(bookData->ledger.recordCount(), 3000);

        // The file that takes up the room on the small disk; removing it lets the same change
        // succeed.
        QVERIFY(QFile::remove(book->folder() + QStringLiteral("/filler")));
        Messages::clearShown();
        addEntry(QDate(2020, 1, 1), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("5"));
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        const QStringList balances = balancesAndWalk(*book);
        // The new entry comes first with -5, and each of the 3000 others is 5 lower than before,
        // down to -3005.
        QCOMPARE(balances.size(), 3001);
        QCOMPARE(balances.first(), QStringLiteral("-5=-5"));
        QCOMPARE(balances.last(), QStringLiteral("-3005=-3005"));
    }

    // Copies likewise: every copy and the balances after them, or none of them.
    void copiesOnAFullDiskAreKeptWholeOrNotAtAll()
    {
        const std::unique_ptr<SmallDisk> disk = aLedgerOnAFullDisk();
        if (!disk)
            return;
        // Used twice, with the disk full and with room, so that the room is the only difference
        // between the two runs.
        const auto copy = [this] {
            // The first entry is the source, copied onto the 1500 days after it.
            bookData->ledger.first();
            Messages::scriptAnswers({true}); // yes, make 1500 entries
            QTimer::singleShot(0, this, [this] {
                windowShown<CopyDialog>()->findChild<QLineEdit *>("timesBox")->setText(QStringLiteral("1500"));
                windowShown<CopyDialog>()->findChild<QLineEdit *>("frequencyBox")->setText(QStringLiteral("1"));
                QTest::mouseClick(windowShown<CopyDialog>()->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
                // When the copies cannot be written the dialog may stay open, and it has to be
                // closed for Copy to return. After a success there is none left to close.
                if (windowShown<CopyDialog>())
                    windowShown<CopyDialog>()->reject();
            });
            press(Role::Copy);
        };
        copy();
        // Index 1: the question about 1500 copies comes first at index 0.
        QCOMPARE(Messages::shown().value(1).text,
                 QStringLiteral("The disk that holds the book %1 is full: the change was not saved.").arg(book->path()));
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Fluxo")), QStringLiteral("3000"));
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Fluxo WHERE Flx_ValorPrevisto = -Flx_Codigo")),
                 QStringLiteral("3000"));
        QVERIFY(!bookData->connection.inTransaction());

        QVERIFY(QFile::remove(book->folder() + QStringLiteral("/filler")));
        Messages::clearShown();
        copy();
        QCOMPARE(Messages::shown().size(), 1); // the question alone
        const QStringList balances = balancesAndWalk(*book);
        // 3000 entries and 1500 copies.
        QCOMPARE(balances.size(), 4500);
        for (const QString &stepped : balances)
            QCOMPARE(stepped.section('=', 0, 0), stepped.section('=', 1));
    }

    // Delete is kept whole in the same way: the entry and the balances after it, or neither.
    void aDeleteOnAFullDiskKeepsTheEntryAndItsBalancesOrNeither()
    {
        const std::unique_ptr<SmallDisk> disk = aLedgerOnAFullDisk();
        if (!disk)
            return;
        const auto deleteFirst = [this] {
            bookData->ledger.first(); // every balance after it changes
            Messages::scriptAnswers({true});
            press(Role::Delete);
        };
        deleteFirst();
        // Index 1 again, after the question whether to delete.
        QCOMPARE(Messages::shown().value(1).text,
                 QStringLiteral("The disk that holds the book %1 is full: the change was not saved.").arg(book->path()));
        // Entry 1 is back with its balance -1, and the rest still match their codes, so nothing of
        // the delete is left behind.
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Fluxo WHERE Flx_ValorPrevisto = -Flx_Codigo")),
                 QStringLiteral("3000"));
        QCOMPARE(bookData->ledger.recordCount(), 3000);
        QVERIFY(!bookData->connection.inTransaction());

        QVERIFY(QFile::remove(book->folder() + QStringLiteral("/filler")));
        Messages::clearShown();
        deleteFirst();
        QCOMPARE(Messages::shown().size(), 1); // the question alone
        const QStringList balances = balancesAndWalk(*book);
        // Codes 2 to 3000 remain and each balance has moved up by 1, so they run from -1 to -2999.
        QCOMPARE(balances.size(), 2999);
        QCOMPARE(balances.first(), QStringLiteral("-1=-1"));
        QCOMPARE(balances.last(), QStringLiteral("-2999=-2999"));
    }

    void aCreditComesBeforeADebitOfTheSameDay()
    {
        // The debit of 2 March is entered before the credit. By order of entry the balance would
        // dip to -5; with the credit first it goes 5, 15, 5.
        addEntry(QDate(2026, 3, 1), QStringLiteral("Acme"), QStringLiteral("Salary"), QStringLiteral("5"));
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("10"));
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Salary"), QStringLiteral("10"));
        // Sorted by balance from the highest, so the credit's 15 comes before the debit's 5.
        QCOMPARE(book->rows("SELECT Flx_DC, Flx_ValorPrevisto FROM Fluxo WHERE Flx_Data = '2026-03-02' ORDER BY "
                            "Flx_ValorPrevisto DESC"),
                 (QStringList{"C|15", "D|5"}));
        QCOMPARE(balancesAndWalk(*book), (QStringList{"5=5", "15=15", "5=5"}));
    }

    // Opening, the window moves to today's first entry, else the first of this month of this
    // year, else the last.
    void openingMovesToTodayOrThisMonthOrTheLast_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");
        // Entries 2 and 3 both fall on today. The credit comes first within a day, so the current
        // one is 3 although 2 has the lower code.
        QTest::newRow("today") << QStringList{"1, '2025-03-01', '03', 'D', -1", "2, '2026-03-15', '03', 'D', -2",
                                              "3, '2026-03-15', '03', 'C', 3", "4, '2026-04-01', '04', 'D', -4"}
                               << 3;
        // Entry 2 lies in a March of the year before and has to be passed over; comparing the
        // month alone would stop there.
        QTest::newRow("this month of this year")
            << QStringList{"1, '2024-01-01', '01', 'D', -1", "2, '2025-03-09', '03', 'D', -2", "3, '2026-03-20', '03', 'D', -3",
                           "4, '2026-04-02', '04', 'D', -4"}
            << 3;
        // The one March here belongs to an earlier year, so the last entry is taken instead.
        QTest::newRow("this month of an earlier year only")
            << QStringList{"1, '2025-03-09', '03', 'D', -1", "2, '2025-04-01', '04', 'D', -2"} << 2;
        QTest::newRow("the last") << QStringList{"1, '2025-01-01', '01', 'D', -1", "2, '2025-02-01', '02', 'D', -2"} << 2;
    }
    void openingMovesToTodayOrThisMonthOrTheLast()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        ledger(entries);
        QCOMPARE(bookData->ledger.code->asInteger(), current);
        // The grid's own current row must follow the dataset's, or the line marked would not be
        // the entry in the boxes.
        QCOMPARE(ledgerGrid()->currentIndex().row(), bookData->ledger.currentRow());
        // The entries go in without balances, so this also proves that opening the window works
        // out every one of them.
        QCOMPARE(balancesAndWalk(*book).size(), entries.size());
        for (const QString &b : balancesAndWalk(*book))
            QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
    }

    void addThenCancelUsesUpACode()
    {
        press(Role::Add);
        // The code is taken when Add is pressed, not when the entry is saved.
        QCOMPARE(book->value("SELECT Inf_Fluxo FROM Informativo"), QStringLiteral("1"));
        press(Role::Cancel);
        QVERIFY(!bookData->connection.inTransaction());
        // Cancel drops the entry but does not give its code back, so the next one is 2 and 1 stays
        // unused. Code that expects the numbers to be without gaps would be wrong.
        addEntry(QDate(2026, 3, 2), QStringLiteral("Acme"), QStringLiteral("Grocery"), QStringLiteral("1"));
        QCOMPARE(book->value("SELECT Flx_Codigo FROM Fluxo"), QStringLiteral("2"));
    }

    void aSaveWithoutVendorOrAccountIsRefused_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("account");
        QTest::newRow("no vendor") << ""
                                   << "Grocery";
        QTest::newRow("no account") << "Acme"
                                    << "";
        QTest::newRow("a vendor deleted since") << "Gone"
                                                << "Grocery";
    }
    void aSaveWithoutVendorOrAccountIsRefused()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, account);
        // The entry keeps the stored name Acme, which does exist, but its vendor code 99 belongs
        // to nobody. Save has to judge by the code.
        if (vendor == "Gone") { // an entry naming a vendor that is no longer in the book
            ledger({"1, '2026-03-01', '03', 'D', -5"});
            book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DestinatarioCodigo = 99")});
            // The change was made straight in the book, so the window's entries are read again
            // before Edit.
            bookData->ledger.refresh();
            press(Role::Edit);
        } else {
            press(Role::Add);
            dueDateBox()->setDate(QDate(2026, 3, 2));
            if (!vendor.isEmpty())
                chooseVendor(vendor);
            if (!account.isEmpty())
                chooseAccount(account);
        }
        press(Role::Save);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("Please, inform Vendor name and Account name!"));
        QVERIFY(window->isEditing());
        // The refusal keeps the edit and its transaction open; it is Cancel that ends both.
        QVERIFY(bookData->connection.inTransaction());
        // The focus goes to the vendor list in all three cases, also when the account is what was
        // left out.
        QVERIFY(vendorList()->hasFocus());
        press(Role::Cancel);
        QVERIFY(!bookData->connection.inTransaction());
        // In the row of the deleted vendor that one entry stays as it was with code 99; in the
        // other two the table is empty. IS NOT also counts a null code, which <> would pass over.
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo WHERE Flx_DestinatarioCodigo IS NOT 99"), QStringLiteral("0"));
    }

    void anAmountThatIsNotANumberIsRefusedOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc"
                                 << "'abc' is not a valid floating point value";
        // A comma is accepted as a thousands mark, as in 1,234.56, but two digits after it make no
        // group of thousands. Dropping the commas blindly would read 1234.
        QTest::newRow("a decimal comma") << "12,34"
                                         << "'12,34' is not a valid floating point value";
        // Beyond the range of a double, so a conversion gives infinity or fails; either way it
        // must not be stored.
        QTest::newRow("too many digits") << "1e400"
                                         << "'1e400' is not a valid floating point value";
        // This one does fit a double, but a hundred times it does not, so it cannot be turned into
        // cents. It gets the message for a bad number, not the one for too large an amount.
        QTest::newRow("too large") << "1e308"
                                   << "'1e308' is not a valid floating point value";
    }
    void anAmountThatIsNotANumberIsRefusedOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        press(Role::Add);
        dueDateBox()->setDate(QDate(2026, 3, 2));
        chooseVendor(QStringLiteral("Acme"));
        chooseAccount(QStringLiteral("Grocery"));
        type(amountBox(), typed);
        press(Role::Save);
        // Save takes the focus out of the box, which raises the message; Save itself must not add
        // a second one for the same text.
        QCOMPARE(Messages::shown().size(), 1); // said once, when the box was left
        QCOMPARE(Messages::shown().first().text, message);
        QCOMPARE(amountBox()->text(), typed); // what was typed is not lost
        QVERIFY(window->isEditing());
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
        press(Role::Cancel);
        QVERIFY(!bookData->connection.inTransaction());
    }

    void anEntryWhoseAccountIsGoneKeepsItsSign()
    {
        ledger({"1, '2026-03-01', '03', 'D', -5", "2, '2026-03-02', '03', 'C', 100"});
        // Renamed in the entry alone, so its account name matches none in the accounts' table. The
        // credit is filled in to show whether it survives.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_AccName = 'Old Salary', Flx_Credito = 100 WHERE Flx_Codigo = 2")});
        bookData->ledger.refresh();
        bookData->ledger.first(); // the accounts table is left on Grocery, a payable account
        bookData->ledger.last();
        // Into the amount and out again. With Grocery's rule applied the 100 would become -100 and
        // move to the debit column.
        amountBox()->setFocus();
        ledgerGrid()->setFocus();
        QCOMPARE(entry("Flx_Valor, Flx_Debito, Flx_Credito", 2), QStringLiteral("100|<null>|100"));
        QCOMPARE(bookData->ledger.state(), Dataset::Browsing);
    }

    void theKeyboardMovesBetweenEntriesAndEscLeaves()
    {
        ledger({"1, '2026-03-01', '03', 'C', 10", "2, '2026-03-02', '03', 'D', -3", "3, '2026-03-03', '03', 'D', -1"});
        QCOMPARE(bookData->ledger.code->asInteger(), 1); // this month's first
        QWidget *add = button("addButton");
        // The focus is on a button, not on the grid, to show that the keys work from elsewhere in
        // the window.
        add->setFocus();
        QTest::keyClick(add, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(bookData->ledger.code->asInteger(), 2);
        QTest::keyClick(add, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(bookData->ledger.code->asInteger(), 3);
        QTest::keyClick(add, Qt::Key_Space); // Add
        QVERIFY(window->isEditing());
        auto *due = dueDateBox();
        // Checked by what follows: the edit goes on, and Alt+D still finds the box for the paid
        // date.
        QTest::keyClick(due, Qt::Key_Home, Qt::ControlModifier); // no move while editing
        QTest::keyClick(due, Qt::Key_D, Qt::AltModifier);
        QVERIFY(control<DBDateEdit>("paidDateBox")->hasFocus());
        QTest::keyClick(control<DBDateEdit>("paidDateBox"), Qt::Key_Escape); // nothing typed: Cancel, no question
        QVERIFY(window->isVisible());
        QVERIFY(!window->isEditing());
        // Sent to whichever widget has the focus now, since Cancel decides where it goes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // browsing, Esc leaves
        QVERIFY(!window->isVisible());
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(!bookData->connection.inTransaction());
        // The entry begun with Space was cancelled, so the three from the start are left.
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("3"));
    }

    // Alt and a command's underlined letter press it; every command has one, and no two commands
    // or boxes share a letter.
    void altAndALetterPressesACommand()
    {
        // Collects each letter with the text that claims it, so that a clash can be reported with
        // both texts.
        QMap<QChar, QString> owners;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const auto *label = qobject_cast<QLabel *>(w);
            const auto *pushButton = qobject_cast<QPushButton *>(w);
            // Labels count as well, since a label's letter takes the focus to its box. Any other
            // widget gives an empty text and is passed over.
            const QString text = label ? label->text() : pushButton ? pushButton->text() : QString();
            const qsizetype marker = text.indexOf(QLatin1Char('&'));
            // A button must have a letter; a label may go without one.
            QVERIFY2(marker >= 0 || !pushButton, qPrintable(text + " has no letter"));
            // An ampersand at the very end has no letter after it.
            if (marker < 0 || marker + 1 >= text.size())
                continue;
            // In lower case, since Alt+S is the same key for "&Save" and for a small s.
            const QChar letter = text[marker + 1].toLower();
            QVERIFY2(!owners.contains(letter), qPrintable(owners[letter] + " and " + text));
            owners[letter] = text;
        }
        QCOMPARE(button("saveButton")->text(), QStringLiteral("&Save"));
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(window->isEditing()); // a button pressed by its letter is shown pressed first
        dueDateBox()->setDate(QDate(2026, 3, 20));
        chooseVendor(QStringLiteral("Acme"));
        chooseAccount(QStringLiteral("Grocery"));
        type(amountBox(), QStringLiteral("12.50"));
        // Pressed with the focus still in the amount, so the 12.50 just typed has to be taken
        // before it is saved; on Grocery it becomes -12.5.
        QTest::keyClick(amountBox(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!window->isEditing());
        QCOMPARE(book->value("SELECT Flx_Valor FROM Fluxo"), QStringLiteral("-12.5"));
    }

    // The due date box: typed over its mask, picked from its calendar, refused when not a date.
    void theDueDateBoxTakesOnlyDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: taken
        QTest::addColumn<QString>("stored");
        // The digits alone are typed and the mask puts the slashes in: 03072026 reads 03/07/2026,
        // month first.
        QTest::newRow("a date") << "03072026"
                                << ""
                                << "2026-03-07";
        QTest::newRow("month 13") << "13452026"
                                  << "'13/45/2026' is not a valid date"
                                  << "";
        QTest::newRow("30 February") << "02302026"
                                     << "'02/30/2026' is not a valid date"
                                     << "";
        // Three digits fill the month and half of the day; the message repeats what the mask holds
        // at that point.
        QTest::newRow("partly typed") << "031"
                                      << "'03/1/' is not a valid date"
                                      << "";
    }
    void theDueDateBoxTakesOnlyDates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        press(Role::Add);
        auto *due = dueDateBox();
        // Add itself puts the focus into Due Date, so typing can start at once.
        QVERIFY(due->hasFocus());
        QTest::keyClicks(due, typed);
        // Leaving the box is what has its text checked.
        QTest::keyClick(due, Qt::Key_Tab);
        if (!message.isEmpty()) {
            QCOMPARE(Messages::shown().value(0).text, message);
            QTRY_VERIFY(due->hasFocus()); // the box keeps the focus to be put right
            press(Role::Cancel);
            QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
            return;
        }
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        chooseVendor(QStringLiteral("Acme"));
        chooseAccount(QStringLiteral("Grocery"));
        // No amount is typed, and the entry is saved all the same: a vendor, an account and a due
        // date are enough.
        press(Role::Save);
        QCOMPARE(entry("Flx_Data", 1), stored);
    }

    void theCalendarGivesADate()
    {
        press(Role::Add);
        auto *due = dueDateBox();
        QTest::keyClick(due, Qt::Key_Down, Qt::AltModifier);
        // The calendar belongs to the box as a child and is looked for after Alt+Down has opened
        // it.
        auto *calendar = due->findChild<QCalendarWidget *>();
        QVERIFY(calendar && calendar->isVisible());
        // The signal Qt sends when a day is double-clicked or chosen with Enter, so the test needs
        // no position on the calendar.
        emit calendar->activated(QDate(2026, 7, 4));
        QCOMPARE(due->text(), QStringLiteral("07/04/2026"));
        press(Role::Cancel);
    }

    void deleteAsksAndRefreshesWhateverTheAnswer()
    {
        ledger({"1, '2026-03-01', '03', 'C', 10", "2, '2026-03-02', '03', 'D', -3", "3, '2026-03-03', '03', 'D', -4"});
        bookData->ledger.locate(QStringLiteral("Flx_Codigo"), 2);
        Messages::scriptAnswers({false});
        // Answered No: the three entries stay, yet the balances are gone through again, as the
        // text of the progress bar shows.
        press(Role::Delete);
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Delete"));
        QCOMPARE(Messages::shown().first().text,
                 QStringLiteral("Delete this register? It goes to the bin: Maintenance > Deleted Entries puts it back."));
        QCOMPARE(control<QProgressBar>("balanceProgress")->format(), QStringLiteral("Balance successfully updated!"));
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("3"));
        Messages::scriptAnswers({true});
        press(Role::Delete);
        // Without entry 2 the walk is 10, then 10 - 4 = 6.
        QCOMPARE(balancesAndWalk(*book), (QStringList{"10=10", "6=6"}));
    }

    void theGridDoesNotMoveTheEntryBeingEdited()
    {
        ledger({"1, '2026-03-01', '03', 'C', 10", "2, '2026-03-02', '03', 'D', -3"});
        bookData->ledger.first();
        press(Role::Edit);
        auto *grid = ledgerGrid();
        // A click in the middle of the second line. While browsing it would make entry 2 current;
        // during an edit it must change neither the entry nor the state.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        QCOMPARE(bookData->ledger.code->asInteger(), 1);
        QCOMPARE(bookData->ledger.state(), Dataset::Editing);
        press(Role::Cancel);
    }

    // The copy dialog: k copies, k × D days after the source, each with its own code.
    // A copy stores whole cents as every other way in: an amount another program left with a part
    // of a cent is copied at its nearest cent, and one beyond the largest, or one another program
    // stored that cannot be read, is copied nowhere.
    void copiesAreWholeCents_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message"); // empty: copied
        QTest::addColumn<QStringList>("amounts");
        // The source and its three copies, so four amounts for each row that is copied.
        QTest::newRow("0.10 three times") << "0.1"
                                          << "" << QStringList{"0.1", "0.1", "0.1", "0.1"};
        // The source itself is left at 0.005; each copy is rounded from it to 0.01. The copy does
        // not repair the entry it starts from.
        QTest::newRow("a part of a cent") << "0.005"
                                          << "" << QStringList{"0.005", "0.01", "0.01", "0.01"};
        // Both reasons end in the same sentence, so the rows give just the part that differs.
        const auto refused = [](const char *why) {
            return QStringLiteral("The amount %1, so this entry counts no amount. Please type the amount again (as 1,234.56) "
                                  "to save or copy the entry.")
                .arg(QLatin1String(why));
        };
        // Refused, so the one amount left is the source's, unchanged and written by the database
        // as 1e+14.
        QTest::newRow("beyond the largest") << "1e14"
                                            << refused("100,000,000,000,000.00 is beyond the largest, 99,999,999,999.99")
                                            << QStringList{"1e+14"};
        // The inner quotes make it a text in the amount column, which is how an amount that cannot
        // be read gets into the book here.
        QTest::newRow("a comma for the decimals") << "'12,50'" << refused("'12,50' cannot be read") << QStringList{"12,50"};
        QTest::newRow("letters") << "'abc'" << refused("'abc' cannot be read") << QStringList{"abc"};
    }
    void copiesAreWholeCents()
    {
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QFETCH(QStringList, amounts);
        ledger({QStringLiteral("1, '2026-03-01', '03', 'C', %1").arg(stored)});
        QTimer::singleShot(0, this, [&] {
            windowShown<CopyDialog>()->findChild<QLineEdit *>("timesBox")->setText(QStringLiteral("3"));
            windowShown<CopyDialog>()->findChild<QLineEdit *>("frequencyBox")->setText(QStringLiteral("1"));
            QTest::mouseClick(windowShown<CopyDialog>()->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
            // A refusal leaves the dialog open, and Copy would not return until it is closed.
            if (windowShown<CopyDialog>())
                windowShown<CopyDialog>()->reject();
        });
        press(Role::Copy);
        // With no message shown value(0) gives an empty one, so the rows that are copied compare
        // with the empty text.
        QCOMPARE(Messages::shown().value(0).text, message);
        QCOMPARE(book->rows("SELECT Flx_Valor FROM Fluxo ORDER BY Flx_Codigo"), amounts);
        // Holds for the refused rows too: an amount that cannot be counted must not upset the
        // balances.
        for (const QString &stepped : balancesAndWalk(*book))
            QCOMPARE(stepped.section('=', 0, 0), stepped.section('=', 1));
    }

    void copiesFallAtTheirStep_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("step"); // the step's button
        QTest::addColumn<QStringList>("dates");
        // Steps are counted from the source: 30, 60 and 90 days after 1 March are 31 March, 30
        // April and 30 May.
        QTest::newRow("1 March, 3 times every 30 days")
            << "2026-03-01"
            << "3"
            << "30"
            << "everyDaysChoice" << QStringList{"2026-03-31", "2026-04-30", "2026-05-30"};
        // February 2026 has 28 days, so 30 days from 31 January end on 2 March; in the leap year
        // of the next row it is 1 March. Days are counted, not months.
        QTest::newRow("31 January + 30 days") << "2026-01-31"
                                              << "1"
                                              << "30"
                                              << "everyDaysChoice" << QStringList{"2026-03-02"};
        QTest::newRow("31 January + 30 days, leap year") << "2024-01-31"
                                                         << "1"
                                                         << "30"
                                                         << "everyDaysChoice" << QStringList{"2024-03-01"};
        // Copies on the source's own day are allowed, and the checks at the end expect the source
        // to stay before them.
        QTest::newRow("every 0 days") << "2026-03-01"
                                      << "2"
                                      << "0"
                                      << "everyDaysChoice" << QStringList{"2026-03-01", "2026-03-01"};
        // A negative frequency goes back in time, so here the copies come before the source in the
        // ledger.
        QTest::newRow("backwards") << "2026-03-01"
                                   << "2"
                                   << "-7"
                                   << "everyDaysChoice" << QStringList{"2026-02-22", "2026-02-15"};
        // Zero copies is no error: the dialog closes without a message and writes nothing.
        QTest::newRow("none") << "2026-03-01"
                              << "0"
                              << "30"
                              << "everyDaysChoice" << QStringList{};
        // With no copies to make, the empty frequency is not complained about, though with a count
        // of 3 a bad one is refused.
        QTest::newRow("none, no frequency") << "2026-03-01"
                                            << "-1"
                                            << ""
                                            << "everyDaysChoice" << QStringList{};
        // the same day of each month, the month's last where it is shorter; the days are not asked
        QTest::newRow("monthly from 31 January")
            << "2026-01-31"
            << "4"
            << ""
            << "everyMonthChoice" << QStringList{"2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"};
        // Letters in the frequency do not matter here, since a monthly step does not read it.
        // February 2024 has 29 days.
        QTest::newRow("monthly, leap year") << "2024-01-31"
                                            << "1"
                                            << "abc"
                                            << "everyMonthChoice" << QStringList{"2024-02-29"};
        // Seven days at a time, with the frequency left empty.
        QTest::newRow("weekly") << "2026-03-01"
                                << "2"
                                << ""
                                << "everyWeekChoice" << QStringList{"2026-03-08", "2026-03-15"};
    }
    void copiesFallAtTheirStep()
    {
        QFETCH(QString, source);
        QFETCH(QString, times);
        QFETCH(QString, days);
        QFETCH(QString, step);
        QFETCH(QStringList, dates);
        ledger({QStringLiteral("1, '%1', '03', 'D', -12.5").arg(source)});
        // Gives the source a value in the columns a copy has to carry over, so that one forgotten
        // shows up as a null in the comparison below.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Debito = -12.5, Flx_DataOriginal = Flx_Data, Flx_Obs = 'rent', "
                                  "Flx_AccCodigo = 2, Flx_DestinatarioCodigo = 1, Flx_Documento = 'A-1', Flx_PR = 'P'")});
        bookData->ledger.refresh();
        QTimer::singleShot(0, this, [&] {
            // A QVERIFY inside the timer's function leaves just that function, so the dialog would
            // stay open; the test closes it after Copy.
            QVERIFY(windowShown<CopyDialog>());
            windowShown<CopyDialog>()->findChild<QLineEdit *>("timesBox")->setText(times);
            windowShown<CopyDialog>()->findChild<QLineEdit *>("frequencyBox")->setText(days);
            auto *chosen = windowShown<CopyDialog>()->findChild<QRadioButton *>(step);
            // Clicked after the boxes are filled. With a weekly or monthly step the frequency no
            // longer counts, which changes where Tab goes.
            chosen->click();
            // Tab: Times, Frequency when it counts, End Date, the steps, then Apply
            auto *timesBox = windowShown<CopyDialog>()->findChild<QLineEdit *>("timesBox");
            timesBox->setFocus();
            // The stops expected after Times, built to match the step chosen, so the same loop
            // serves all three.
            QList<QWidget *> stops;
            if (step == QLatin1String("everyDaysChoice"))
                stops << windowShown<CopyDialog>()->findChild<QLineEdit *>("frequencyBox");
            stops << windowShown<CopyDialog>()->findChild<DBDateEdit *>("endDateBox");
            for (const char *name : {"everyDaysChoice", "everyWeekChoice", "everyMonthChoice"})
                stops << windowShown<CopyDialog>()->findChild<QRadioButton *>(name);
            for (QWidget *stop : stops) {
                QTest::keyClick(windowShown<CopyDialog>()->focusWidget(), Qt::Key_Tab);
                QCOMPARE(windowShown<CopyDialog>()->focusWidget(), stop);
            }
            // One more Tab after the last step has to land on Apply.
            QTest::keyClick(windowShown<CopyDialog>()->focusWidget(), Qt::Key_Tab);
            QCOMPARE(windowShown<CopyDialog>()->focusWidget(),
                     windowShown<CopyDialog>()->findChild<QPushButton *>("applyButton"));
            QTest::mouseClick(windowShown<CopyDialog>()->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
        });
        press(Role::Copy);
        if (windowShown<CopyDialog>())
            windowShown<CopyDialog>()->reject(); // a check above failed with the dialog open
        // Apply has closed the dialog by itself when the copies were made.
        QVERIFY(!windowShown<CopyDialog>());
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QStringList copies;
        // Codes follow the source's 1, so the first copy is 2. The date appears twice because a
        // copy's original due date is its own date and not the source's, and the month is cut from
        // it: 2026-03-31 gives 03.
        for (int k = 0; k < dates.size(); ++k)
            copies << QStringLiteral("%1|%2|%2|Acme|1|D|Grocery|2|A-1|-12.5|-12.5|<null>|rent|%3|P|<null>")
                          .arg(k + 2)
                          .arg(dates[k], dates[k].mid(5, 2));
        QCOMPARE(book->rows("SELECT Flx_Codigo, Flx_Data, Flx_DataOriginal, Flx_Destinatario, Flx_DestinatarioCodigo, "
                            "Flx_DC, Flx_AccName, Flx_AccCodigo, Flx_Documento, Flx_Valor, Flx_Debito, Flx_Credito, "
                            "Flx_Obs, Flx_Mes, Flx_PR, Flx_DataPagto FROM Fluxo WHERE Flx_Codigo > 1 ORDER BY Flx_Codigo"),
                 copies);
        // The counter moves on by exactly the number of copies; for none it stays at 1.
        QCOMPARE(book->value("SELECT Inf_Fluxo FROM Informativo"), QString::number(1 + dates.size()));
        for (const QString &b : balancesAndWalk(*book))
            QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
        QVERIFY(!bookData->connection.inTransaction());
        // Dates written year first compare correctly as text. The case going backwards is left
        // out, since there the source is last.
        if (!dates.isEmpty() && dates.first() >= source) { // the source comes before its copies, also on its own day
            bookData->ledger.first();
            QCOMPARE(bookData->ledger.code->asInteger(), 1);
        }
    }

    // More than 50 copies are asked about first: No writes nothing and the dialog stays. An end date
    // in the place of Times gives the copies up to and including it, the month's last day where
    // the month is shorter.
    void manyCopiesAreAskedAboutFirst()
    {
        // Starts on the 31st, so that the shorter months come into play in both parts of the test.
        ledger({"1, '2027-01-31', '01', 'D', -800"});
        bool stayed = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<CopyDialog>();
            const auto closed = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            dialog->findChild<QRadioButton *>("everyMonthChoice")->click();
            auto *times = dialog->findChild<QLineEdit *>("timesBox");
            // 400 months are 33 years and 4 months, which from 31 January 2027 gives 31 May 2060.
            // No answer is scripted, and the checks below need the question to end in No.
            times->setText(QStringLiteral("400"));
            QTest::mouseClick(dialog->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
            // Kept in a variable and checked after Copy has returned, where a failure ends the
            // test itself.
            stayed = dialog->isVisible();
            QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("1"));
            // Times must be empty for the end date to decide the number of copies.
            times->clear();
            auto *endDate = dialog->findChild<DBDateEdit *>("endDateBox");
            endDate->setFocus();
            // 30 April is the end date and also the day the third copy falls on, since April has
            // no 31st. It has to be included.
            QTest::keyClicks(endDate, QStringLiteral("04302027"));
            QTest::mouseClick(dialog->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
        });
        press(Role::Copy);
        QVERIFY(stayed);
        // Three copies are too few to be asked about, so the question about 400 is the only one.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("This makes 400 entries, the last due 05/31/2060. Make them?"));
        // The source joins the series along with its copies: all four carry series 1 and the
        // number of copies, 3. March goes back to the 31st, so a month is counted from the source
        // and not from the copy before.
        QCOMPARE(book->rows("SELECT f.Flx_Data, Ser_Code, Flx_NrVezes FROM Fluxo f JOIN tillbook_series USING (Flx_Codigo) "
                            "ORDER BY 1"),
                 (QStringList{"2027-01-31|1|3", "2027-02-28|1|3", "2027-03-31|1|3", "2027-04-30|1|3"}));
        for (const QString &b : balancesAndWalk(*book))
            QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
    }

    void copiesAreRefusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("message");
        QTest::newRow("Times empty") << ""
                                     << "30"
                                     << "'' is not a valid integer value";
        QTest::newRow("Times not a number") << "abc"
                                            << "30"
                                            << "'abc' is not a valid integer value";
        QTest::newRow("Frequency not a number") << "3"
                                                << "x"
                                                << "'x' is not a valid integer value";
        // Above the fixed limit the copies are refused outright, without the question that follows
        // above 50.
        QTest::newRow("ten million") << "10000000"
                                     << "1"
                                     << "At most 100000 copies can be made at once.";
        // 3,000,000 days are more than 8,200 years, so even the first copy would fall after the
        // year 9999.
        QTest::newRow("past the calendar") << "3"
                                           << "3000000"
                                           << "The copies would fall outside the calendar.";
        // The largest signed 64-bit number. Twice that no longer fits, and an unchecked product
        // could wrap round to a date that looks possible.
        QTest::newRow("a frequency past all days") << "2"
                                                   << "9223372036854775807"
                                                   << "The copies would fall outside the calendar.";
    }
    void copiesAreRefusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, times);
        QFETCH(QString, days);
        QFETCH(QString, message);
        ledger({"1, '2026-03-01', '03', 'D', -12.5"});
        QTimer::singleShot(0, this, [&] {
            windowShown<CopyDialog>()->findChild<QLineEdit *>("timesBox")->setText(times);
            windowShown<CopyDialog>()->findChild<QLineEdit *>("frequencyBox")->setText(days);
            QTest::mouseClick(windowShown<CopyDialog>()->findChild<QPushButton *>("applyButton"), Qt::LeftButton);
            QVERIFY(windowShown<CopyDialog>()->isVisible()); // the dialog stays open
            // Closed by its own button, so that Copy returns and the book can be looked at.
            QTest::mouseClick(windowShown<CopyDialog>()->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        });
        press(Role::Copy);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, message);
        // One entry and the counter still at 1: a refused request must not use up codes either.
        QCOMPARE(book->value("SELECT count(*) || '|' || (SELECT Inf_Fluxo FROM Informativo) FROM Fluxo"), QStringLiteral("1|1"));
        QVERIFY(!bookData->connection.inTransaction());
    }

    // The search: every entry whose vendor contains the chosen name, the newest first, with its
    // date, vendor, account, money account and amount; the entry chosen stays current when the
    // search closes.
    void searchFindsEveryEntryOfAVendorName()
    {
        ledger({"1, '2025-01-01', '01', 'D', -1", "2, '2025-01-02', '01', 'D', -2", "3, '2025-01-03', '01', 'D', -3",
                "4, '2025-01-04', '01', 'D', -4", "5, '2025-01-05', '01', 'D', -5", "6, '2026-03-15', '03', 'D', -6"});
        // The new name is written into the entries alone, while their vendor code stays Acme's, so
        // the search has to go by the name stored in each entry.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'Acme Tools' WHERE Flx_Codigo IN (2, 4)")});
        bookData->ledger.refresh();
        // The starting point matters: the search has to take the window away from today's entry at
        // the end.
        QCOMPARE(bookData->ledger.code->asInteger(), 6); // today's
        QTimer::singleShot(0, this, [&] {
            auto *search = windowShown<TransactionSearch>();
            QVERIFY(search);
            const auto closed = qScopeGuard([search] { search->reject(); }); // also when a check fails
            auto *vendors = search->findChild<DBLookupComboBox *>("nameList");
            QCOMPARE(vendors->count(), 2); // each vendor once
            auto *grid = search->findChild<DBGrid *>("resultsGrid");
            // "Acme" is also part of "Acme Tools", so all six entries are found; the longer name
            // below finds two.
            vendors->setCurrentIndex(vendors->findText(QStringLiteral("Acme")));
            const auto cell = [grid](int row, int column) { return grid->model()->index(row, column).data().toString(); };
            QStringList titles;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(titles, (QStringList{"Date", "Vendor", "Account", "Money account", "Amount", "Paid", "Invoice", "Notes"}));
            QCOMPARE(grid->model()->rowCount(), 6);
            // From the newest: row 0 is entry 6, row 1 entry 5 and row 2 entry 4, whose amount is
            // -4.00.
            QCOMPARE(cell(0, 0), QStringLiteral("03/15/2026"));
            QCOMPARE(cell(1, 1), QStringLiteral("Acme"));
            QCOMPARE(cell(2, 2), QStringLiteral("Grocery"));
            QCOMPARE(cell(2, 4), QStringLiteral("-4.00"));
            // Polled until the columns have their final widths.
            QTRY_VERIFY2(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(0, 4))),
                         "the amount is seen without scrolling");
            vendors->setCurrentIndex(vendors->findText(QStringLiteral("Acme Tools")));
            QCOMPARE(grid->model()->rowCount(), 2);
            QTest::keyClick(vendors, Qt::Key_Tab); // the results, then a row by the keys
            QCOMPARE(search->focusWidget(), grid);
            // The two results are entries 4 and 2, so one step down reaches entry 2. Space then
            // chooses it and closes the search.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Space);
            QVERIFY(!search->isVisible());
        });
        press(Role::Search);
        QCOMPARE(bookData->ledger.code->asInteger(), 2); // last year's, not today's
        QCOMPARE(ledgerGrid()->currentIndex().row(), bookData->ledger.currentRow());
    }

    // An entry of another money account chosen in the search: the view goes to all money accounts,
    // so that the entry is current and seen, with its own balance.
    void searchShowsAnEntryOfAnotherMoneyAccount()
    {
        threeMoneyAccounts();
        chooseIn(moneyAccountView(), QStringLiteral("Savings"));
        QTimer::singleShot(0, this, [&] {
            auto *search = windowShown<TransactionSearch>();
            QVERIFY(search);
            const auto closed = qScopeGuard([search] { search->reject(); }); // also when a check fails
            auto *vendors = search->findChild<DBLookupComboBox *>("nameList");
            vendors->setCurrentIndex(vendors->findText(QStringLiteral("Acme")));
            auto *grid = search->findChild<DBGrid *>("resultsGrid");
            // Entry 6 belongs to Card while the ledger shows Savings, so the search is not bound
            // to the account shown.
            QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("-0.01")); // the newest first: 7, 6
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QTest::keyClick(grid, Qt::Key_Space);
            QVERIFY(!search->isVisible());
        });
        press(Role::Search);
        QCOMPARE(bookData->ledger.code->asInteger(), 6);
        // The view had to change, because entry 6 has no line among those of Savings.
        QCOMPARE(moneyAccountView()->currentText(), QStringLiteral("All money accounts"));
        QCOMPARE(ledgerGrid()->currentIndex().row(), bookData->ledger.currentRow());
        QCOMPARE(shownBalances(), walked(kAccountEntries, {"Main", "Savings", "Card"}));
        // In cents: 105000 of openings, then 250000 - 8025 - 120000 + 1234 - 1999 - 1 gives
        // 226209.
        QCOMPARE(balanceBox()->text(), QStringLiteral("2,262.09")); // every opening and entry up to the 6th
    }

    // The navigator's keys move between entries from every box that has the focus in browse.
    void theNavigatorKeysWorkFromTheAmount()
    {
        ledger({"1, '2026-03-01', '03', 'C', 10", "2, '2026-03-02', '03', 'D', -3", "3, '2026-03-03', '03', 'D', -1"});
        // The window is made active first, so that the focus set next is a real one.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        amountBox()->setFocus();
        // Starting from entry 1, the keys lead to the last entry, one back, the first and one on,
        // so each press has to move.
        const QList<QPair<int, int>> moves{{Qt::Key_End, 3}, {Qt::Key_PageUp, 2}, {Qt::Key_Home, 1}, {Qt::Key_PageDown, 2}};
        for (const auto &[key, code] : moves) {
            QTest::keyClick(amountBox(), Qt::Key(key), Qt::ControlModifier);
            QCOMPARE(bookData->ledger.code->asInteger(), code);
        }
    }

    // A Space is part of a name typed in a lookup list; Alt+Down opens the list.
    void aSpaceIsTypedInALookupList()
    {
        press(Role::Add);
        vendorList()->setFocus();
        // "Acme" alone fits both vendors; the Space and the T decide. If Space opened the list
        // instead, the T would be searched for without it.
        QTest::keyClicks(vendorList(), QStringLiteral("Acme T"));
        QCOMPARE(vendorList()->currentText(), QStringLiteral("Acme Tools"));
        QVERIFY(!vendorList()->view()->isVisible());
        QTest::keyClick(vendorList(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(vendorList()->view()->isVisible());
        // The open list is put away first, so that Cancel acts on the window and not under a
        // popup.
        vendorList()->hidePopup();
        press(Role::Cancel);
    }

    // A value refused once is said again by Save, which keeps editing and puts the focus on the
    // box at fault: Save either saves or says why.
    void saveSaysWhyEveryTime_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("no such day") << "dueDate"
                                     << "02/30/2026"
                                     << "'02/30/2026' is not a valid date";
        QTest::newRow("pasted amount") << "amount"
                                       << "12 34"
                                       << "'12 34' is not a valid floating point value";
        QTest::newRow("pasted letters") << "amount"
                                        << "ten"
                                        << "'ten' is not a valid floating point value";
    }
    void saveSaysWhyEveryTime()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        press(Role::Add);
        dueDateBox()->setDate(QDate(2026, 3, 2));
        chooseVendor(QStringLiteral("Acme"));
        chooseAccount(QStringLiteral("Grocery"));
        // All the boxes start out valid, so the one spoilt next is the only thing Save can object
        // to.
        type(amountBox(), QStringLiteral("10"));
        // The cast gives both branches one type, since the two boxes are of different classes.
        QLineEdit *faulty = box == QLatin1String("dueDate") ? static_cast<QLineEdit *>(dueDateBox()) : amountBox();
        faulty->setFocus();
        faulty->selectAll();
        // insert() puts the text in at once, in place of the selection, without a key press for
        // each character.
        if (box == QLatin1String("amount"))
            faulty->insert(typed); // as a paste puts it
        else
            QTest::keyClicks(faulty, typed);
        // Return twice, with the events handled in between: the box has refused its value before
        // Save is tried, and a refusal already given must not count as settled.
        QTest::keyClick(faulty, Qt::Key_Return);
        QTest::qWait(0); // the message is read
        QTest::keyClick(faulty, Qt::Key_Return);
        QTest::qWait(0);
        // Two rounds, each with the list of messages emptied first, so that a message shown the
        // first time alone would fail the second.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Messages::clearShown();
            press(Role::Save);
            QCOMPARE(Messages::shown().size(), 1);
            // Compared by its beginning, so Save may add a sentence after the reason.
            QVERIFY2(Messages::shown().first().text.startsWith(said), qPrintable(Messages::shown().first().text));
            QVERIFY(window->isEditing());
            // Polled, since the focus may come back to the box a moment after the message.
            QTRY_COMPARE(QApplication::focusWidget(), faulty);
        }
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
    }
};

// Starts the application and runs the private slots as tests. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFlow)
#include "test_ledger_window.moc"
