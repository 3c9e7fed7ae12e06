// Reconciling a money account with the bank's statement: which entries a statement counts and the
// balances from them, Finish and what it refuses, the Reconcile window driven from the keyboard,
// and the ledger's Status column and its question before a reconciled entry is changed; each on a
// real book read back from the file.
#include "ReconcileBook.h"
#include "WindowShown.h"
#include "WindowTest.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Reconciliation.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DatasetModel.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/ReconcileWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {
const QDate kStatementDay(2027, 1, 31);
const QString kStates = QStringLiteral("SELECT Flx_Codigo, Flx_Status, Flx_DataPagto FROM Fluxo ORDER BY Flx_Codigo");

QString codesOf(const ReconcileStatement &statement)
{
    QStringList codes;
    for (const ReconcileEntry &e : statement.entries)
        codes << QStringLiteral("%1:%2").arg(e.code).arg(EntryStatus::text(e.state));
    return codes.join(QLatin1Char(' '));
}

// The rows of the entries of those codes.
QSet<qint64> rowsOf(const ReconcileStatement &statement, const QList<qint64> &codes)
{
    QSet<qint64> rows;
    for (const ReconcileEntry &e : statement.entries)
        if (codes.contains(e.code))
            rows.insert(e.rowid);
    return rows;
}
}

class TestReconcile : public QObject, WindowTest<ReconcileWindow> {
    Q_OBJECT

    MoneyAccount account(const char *number)
    {
        return *MoneyAccounts::withNumber(MoneyAccounts::all(bookData->connection.handle()), QString::fromLatin1(number));
    }
    QLabel *label(const char *name) const { return control<QLabel>(name); }

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2027, 2, 5), QTime(9, 0)));
        openBook(kReconcileBook);
    }
    void cleanup() { closeAll(); }

    // The account's entries up to the day not yet reconciled, by bank date, and the balances:
    // the opening and the reconciled entries, then with the cleared ones.
    void statement_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<qint64>("reconciled");
        QTest::addColumn<qint64>("cleared");
        QTest::addColumn<QString>("change"); // made to the book first
        QTest::newRow("checking, the statement's day")
            << "111" << kStatementDay << "1:Cleared 2:Paid 3:Due 8:Cleared 9:Paid" << 95000LL << 86234LL << QString();
        QTest::newRow("checking, an earlier day")
            << "111" << QDate(2027, 1, 10) << "1:Cleared 2:Paid" << 95000LL << 85000LL << QString();
        QTest::newRow("checking, before the reconciled entry")
            << "111" << QDate(2026, 12, 1) << "" << 100000LL << 100000LL << QString();
        QTest::newRow("savings") << "222" << kStatementDay << "6:Cleared" << 50000LL << 47000LL << QString();
        // due again, as the ledger shows it: the bank has it no longer
        QTest::newRow("a reconciled entry's paid date taken away")
            << "111" << kStatementDay << "7:Due 1:Cleared 2:Paid 3:Due 8:Cleared 9:Paid" << 100000LL << 91234LL
            << "UPDATE Fluxo SET Flx_DataPagto = NULL WHERE Flx_Codigo = 7";
    }
    void statement()
    {
        QFETCH(QString, number);
        QFETCH(QDate, day);
        QFETCH(QString, entries);
        QFETCH(qint64, reconciled);
        QFETCH(qint64, cleared);
        QFETCH(QString, change);
        if (!change.isEmpty())
            book->sql({change});
        const ReconcileStatement s = Reconciliation::read(bookData->connection, account(qPrintable(number)), day);
        QCOMPARE(codesOf(s), entries);
        QCOMPARE(s.reconciled.cents(), reconciled);
        QCOMPARE(s.clearedBalance(s.cleared()).cents(), cleared);
        QCOMPARE(s.difference(Money::fromCents(cleared), s.cleared()).cents(), 0);
    }

    // The ticked entries become reconciled, those without a paid date paid on the statement's day;
    // the others keep their state; the statement is kept and the next one starts after it.
    void finishReconciles()
    {
        Connection &db = bookData->connection;
        const ReconcileStatement s = Reconciliation::read(db, account("111"), kStatementDay);
        // the bank has the salary of 3 too, which the book has not marked paid
        const int count = Reconciliation::finish(db, s.account, kStatementDay, Money::fromCents(kAgreeingCents + 50000),
                                                 rowsOf(s, {1, 2, 3, 8}), QDateTime(QDate(2027, 2, 5), QTime(9, 30)));
        QCOMPARE(count, 4);
        QCOMPARE(book->rows(kStates),
                 QStringList({"1|3|2027-01-05", "2|3|2027-01-10", "3|3|2027-01-31", "4|1|2027-02-02", "5|<null>|<null>",
                              "6|2|2027-01-15", "7|3|2026-12-20", "8|3|2027-01-25", "9|<null>|2027-01-28"}));
        QCOMPARE(book->rows("SELECT Sav_Code, Rec_Date, Rec_Cents, Rec_DoneOn FROM tillbook_reconciliations ORDER BY Rec_Date"),
                 QStringList({QStringLiteral("%1|2026-12-31|95000|2027-01-02T10:00:00").arg(s.account.code),
                              QStringLiteral("%1|2027-01-31|133684|2027-02-05T09:30:00").arg(s.account.code)}));
        const ReconcileStatement next = Reconciliation::read(db, s.account, kStatementDay);
        QCOMPARE(codesOf(next), QStringLiteral("9:Paid"));
        QCOMPARE(next.reconciled.cents(), kAgreeingCents + 50000);
        const std::optional<StatementClosing> last = Reconciliation::last(db, s.account.code);
        QVERIFY(last);
        QCOMPARE(last->date, kStatementDay);
        QCOMPARE(last->closing.cents(), kAgreeingCents + 50000);
        QCOMPARE(Reconciliation::statementOf(db, s.account.code, QDate(2027, 1, 5)), std::optional(kStatementDay));
    }

    // Finish changes nothing unless the book, as it is when Finish runs, agrees to the cent.
    void finishRefused_data()
    {
        QTest::addColumn<qint64>("closing");
        QTest::addColumn<QString>("change"); // run on the file after the entries were read
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("why");
        QTest::newRow("a cent apart") << kAgreeingCents + 1 << QString() << false << "differs from the statement's";
        QTest::newRow("an amount changed since") << kAgreeingCents << "UPDATE Fluxo SET Flx_Valor = -25.6 WHERE Flx_Codigo = 2"
                                                 << false << "differs from the statement's";
        QTest::newRow("a book only read") << kAgreeingCents << QString() << true << "read-only";
    }
    void finishRefused()
    {
        QFETCH(qint64, closing);
        QFETCH(QString, change);
        QFETCH(bool, readOnly);
        QFETCH(QString, why);
        Connection &db = bookData->connection;
        const ReconcileStatement s = Reconciliation::read(db, account("111"), kStatementDay);
        if (!change.isEmpty())
            book->sql({change});
        if (readOnly)
            db.reopenForReading(QStringLiteral("The book is read-only."));
        const QStringList before = book->rows(kStates);
        try {
            Reconciliation::finish(db, s.account, kStatementDay, Money::fromCents(closing), rowsOf(s, {1, 2, 8}), Clock::now());
            QFAIL("the reconciliation was finished");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(why, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        QCOMPARE(book->rows(kStates), before);
        QCOMPARE(book->value("SELECT count(*) FROM tillbook_reconciliations"), QStringLiteral("1"));
    }

    // The window proposes the last import's statement, ticks the cleared entries, and finishes once
    // Space has ticked the paid entry the bank has too; Cancel first asks before losing that tick.
    void windowReconcilesToZero()
    {
        book->sql({QStringLiteral("INSERT INTO tillbook_statement_balances VALUES (%1, '2027-01-31', %2, '2027-02-01')")
                       .arg(account("111").code)
                       .arg(kAgreeingCents)});
        QVERIFY(showWindow());
        QCOMPARE(control<QComboBox>("accountList")->currentText(), QStringLiteral("Checking (111)"));
        QCOMPARE(control<DBDateEdit>("dateBox")->date(), kStatementDay);
        QCOMPARE(control<QLineEdit>("closingBox")->text(), QStringLiteral("836.84"));
        QCOMPARE(label("lastReconciledLabel")->text(), QStringLiteral("Last reconciled on 12/31/2026, closing balance 950.00."));
        auto *grid = control<QTableView>("entriesGrid");
        QCOMPARE(grid->model()->rowCount(), 5);
        QCOMPARE(grid->model()->index(1, 2).data().toString(), QStringLiteral("Grocer"));
        QCOMPARE(label("clearedLabel")->text(), QStringLiteral("Cleared balance: 862.34"));
        QCOMPARE(label("differenceLabel")->text(), QStringLiteral("Difference: -25.50"));
        QVERIFY(!button("finishButton")->isEnabled());

        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(label("differenceLabel")->text(), QStringLiteral("Difference: 0.00"));
        QVERIFY(button("finishButton")->isEnabled());

        Messages::scriptAnswers({false});
        click("cancelButton");
        QVERIFY(window->isVisible());
        QCOMPARE(Messages::shown().last().kind, Messages::Shown::Question);

        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(Messages::shown().last().text, QStringLiteral("3 entries of Checking (111) reconciled with the statement of "
                                                               "01/31/2027."));
        QCOMPARE(book->value("SELECT group_concat(Flx_Codigo) FROM Fluxo WHERE Flx_Status = 3"), QStringLiteral("1,2,7,8"));
        QCOMPARE(book->value("SELECT Rec_Cents FROM tillbook_reconciliations WHERE Rec_Date = '2027-01-31'"),
                 QString::number(kAgreeingCents));
    }

    // Another account, another day: the list, the balances and the tick of every entry follow.
    void windowFollowsAccountAndDay()
    {
        QVERIFY(showWindow());
        QCOMPARE(control<DBDateEdit>("dateBox")->date(), Clock::today()); // no import brought a statement
        QCOMPARE(control<QLineEdit>("closingBox")->text(), QString());
        QCOMPARE(label("differenceLabel")->text(), QStringLiteral("Difference: type the closing balance"));
        control<QComboBox>("accountList")->setCurrentIndex(1);
        QCOMPARE(label("lastReconciledLabel")->text(), QStringLiteral("Not reconciled before."));
        QCOMPARE(control<QTableView>("entriesGrid")->model()->rowCount(), 1);
        control<DBDateEdit>("dateBox")->setDate(QDate(2027, 1, 14)); // before Savings' entry
        QCOMPARE(control<QTableView>("entriesGrid")->model()->rowCount(), 0);
        QTest::keyClicks(control<QLineEdit>("closingBox"), QStringLiteral("500.00"));
        QCOMPARE(label("differenceLabel")->text(), QStringLiteral("Difference: 0.00"));
        QVERIFY(button("finishButton")->isEnabled());
        control<DBDateEdit>("dateBox")->setDate(QDate()); // a date being typed again
        QVERIFY(!button("finishButton")->isEnabled());

        control<QComboBox>("accountList")->setCurrentIndex(0);
        control<DBDateEdit>("dateBox")->setDate(kStatementDay);
        click("untickAllButton");
        QCOMPARE(label("clearedLabel")->text(), QStringLiteral("Cleared balance: 950.00"));
        click("tickAllButton");
        QCOMPARE(label("clearedLabel")->text(), QStringLiteral("Cleared balance: 1,335.84"));
    }

    // The ledger shows each entry's state, and asks before a reconciled entry is changed or
    // deleted: No leaves it as it was.
    void ledgerAsksFirst_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("asked"); // empty: nothing is asked
        const QString reconciled = QStringLiteral("This entry is reconciled with the bank statement (Checking (111) of "
                                                  "12/31/2026): changed, the book no longer agrees with it. ");
        QTest::newRow("edit, No") << 7LL << false << false << reconciled + "Change it anyway?";
        QTest::newRow("edit, Yes") << 7LL << false << true << reconciled + "Change it anyway?";
        const QString toBin = QStringLiteral(" It goes to the bin: Maintenance > Deleted Entries puts it back.");
        QTest::newRow("delete, No") << 7LL << true << false << reconciled + "Delete it anyway?" + toBin;
        QTest::newRow("delete, Yes") << 7LL << true << true << reconciled + "Delete it anyway?" + toBin;
        QTest::newRow("edit a cleared one") << 1LL << false << false << QString();
        // a change to one side of a transfer is made to both
        const QString otherSide = QStringLiteral("The other side of this transfer is reconciled with the bank statement "
                                                 "(Checking (111) of 12/31/2026): changed, the book no longer agrees with it. ");
        QTest::newRow("edit the other side of a reconciled one, No") << 11LL << false << false << otherSide + "Change it anyway?";
        QTest::newRow("delete the other side of a reconciled one, No")
            << 11LL << true << false
            << otherSide
                   + "This entry is one side of a transfer between Checking and Savings. Delete both sides? They go to the "
                     "bin: Maintenance > Deleted Entries puts them back.";
    }
    void ledgerAsksFirst()
    {
        QFETCH(qint64, code);
        QFETCH(bool, deleting);
        QFETCH(bool, yes);
        QFETCH(QString, asked);
        // an earlier statement too: the question names the one that counted the entry; and a
        // transfer of 12/22 from Checking, whose side the reconciliation counted, to Savings
        openBook(kReconcileBook
                 + QStringList{
                     "INSERT INTO tillbook_reconciliations VALUES ((SELECT Sav_Code FROM Savings WHERE Sav_SavingsAccNr = "
                     "'111'), '2026-11-30', 90000, '2026-12-02T10:00:00')",
                     "INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_Sistema) VALUES (901, 'Transfer out', 'D', 'T'), "
                     "(902, 'Transfer in', 'C', 'T')",
                     "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Valor, Flx_SavingsAccNr, Flx_Destinatario, "
                     "Flx_AccCodigo, Flx_AccName, Flx_DC, Flx_CodTransacao, Flx_Status) VALUES "
                     "(10, '2026-12-22', '2026-12-22', -200.0, '111', 'To Savings', 901, 'Transfer out', 'D', 1, 3), "
                     "(11, '2026-12-22', '2026-12-22', 200.0, '222', 'From Checking', 902, 'Transfer in', 'C', 1, 1)",
                     "UPDATE Informativo SET Inf_Fluxo = 11, Inf_Contas = 902, Inf_CodTransacao = 1"});
        LedgerWindow ledger;
        ledger.show();
        QVERIFY(QTest::qWaitForWindowActive(&ledger));
        QVERIFY(bookData->ledger.locate(LedgerColumn::code, code));
        Messages::clearShown();
        Messages::scriptAnswers({yes});
        QTest::mouseClick(ledger.button(deleting ? Role::Delete : Role::Edit), Qt::LeftButton);
        QCOMPARE(Messages::shown().isEmpty() ? QString() : Messages::shown().first().text, asked);
        const bool kept = book->value(QStringLiteral("SELECT count(*) FROM Fluxo WHERE Flx_Codigo = %1").arg(code)) == "1";
        QCOMPARE(kept, !(deleting && yes));
        QCOMPARE(ledger.isEditing(), !deleting && (yes || asked.isEmpty()));
        if (ledger.isEditing())
            QTest::mouseClick(ledger.button(Role::Cancel), Qt::LeftButton);
    }

    void ledgerStatusColumn()
    {
        LedgerWindow ledger;
        ledger.show();
        QVERIFY(QTest::qWaitForWindowActive(&ledger));
        auto *grid = ledger.findChild<DBGrid *>("ledgerGrid");
        QStringList states;
        for (qint64 code : {1, 2, 3, 7, 9}) {
            QVERIFY(bookData->ledger.locate(LedgerColumn::code, code));
            states << grid->model()->index(bookData->ledger.currentRow(), 5).data().toString();
        }
        QCOMPARE(states, QStringList({"Cleared", "Paid", "Due", "Reconciled", "Paid"}));
    }
};

QTEST_MAIN(TestReconcile)
#include "test_reconcile.moc"
