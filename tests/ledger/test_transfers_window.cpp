// Transfers in the ledger window: the Transfer dialog, and a transfer's two sides changed and
// deleted together, on a real book read back from the file.
#include "BookFile.h"
#include "WindowShown.h"
#include "WindowTest.h"
#include "core/Transfers.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/windows/CopyDialog.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/TransferDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
const QString kAllEntries = QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo");
const QString kBetween = QStringLiteral("This entry is one side of a transfer between Main account and Savings. ");
// another program moved the money in of the transfer earlier, before an entry whose balances count it
const QStringList kMoneyInDatedApart{"UPDATE Fluxo SET Flx_Data = '2026-03-05' WHERE Flx_Codigo = 4",
                                     "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_SavingsAccNr) "
                                     "VALUES (5, '2026-03-07', '03', 'D', -1.0, 'SAV-1')"};

// Each entry's stored balances beside a walk over the file: the whole ledger's sum from 0, and its
// money account's (by number; the first account's for any other) from that account's opening.
QStringList balancesAndWalks(TestBook &book)
{
    QMap<QString, qint64> banks;
    const QStringList accounts =
        book.rows("SELECT coalesce(Sav_SavingsAccNr, ''), Sav_SavingsAmount FROM Savings ORDER BY Sav_Code");
    for (const QString &a : accounts)
        banks.insert(a.section('|', 0, 0), qRound64(a.section('|', 1).toDouble() * 100));
    const QString first = accounts.first().section('|', 0, 0);
    qint64 total = 0;
    QStringList out;
    for (const QString &row : book.rows("SELECT Flx_Valor, coalesce(Flx_SavingsAccNr, ''), Flx_ValorPrevisto, Flx_BankBalance "
                                        "FROM Fluxo ORDER BY Flx_Data COLLATE NOCASE, Flx_Mes COLLATE NOCASE, "
                                        "Flx_DC COLLATE NOCASE, Flx_Codigo, rowid")) {
        const QStringList v = row.split('|');
        const QString number = v[1].isEmpty() || !banks.contains(v[1]) ? first : v[1];
        const qint64 cents = qRound64(v[0].toDouble() * 100);
        total += cents;
        banks[number] += cents;
        const auto figure = [](double value) { return QString::number(value, 'f', 2); };
        out << figure(v[2].toDouble()) + '|' + figure(v[3].toDouble()) + '=' + figure(double(total) / 100.0) + '|'
                   + figure(double(banks[number]) / 100.0);
    }
    return out;
}

void checkBalances(const QStringList &balances)
{
    QVERIFY(!balances.isEmpty());
    for (const QString &b : balances)
        QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
}
}

class TestTransfersWindow : public QObject, WindowTest<LedgerWindow> {
    Q_OBJECT

    struct Typed {
        int from = 0, to = 1; // in the lists, which offer the open money accounts
        QDate date;           // none: as the dialog offers it
        QString amount, notes;
    };
    // What the dialog shows after OK: nothing once it has closed, else the amount it kept and the
    // box with the focus; and the balances in the file then, before the ledger's own pass.
    struct Left {
        bool open = false;
        QString amount, focus;
        QStringList balances;
    };

    // The Transfer command, its dialog filled in as given and OK pressed; a dialog still open is
    // then closed.
    Left transfer(const Typed &typed)
    {
        Left left;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<TransferDialog>();
            QVERIFY(dialog);
            dialog->findChild<QComboBox *>("fromList")->setCurrentIndex(typed.from);
            dialog->findChild<QComboBox *>("toList")->setCurrentIndex(typed.to);
            if (typed.date.isValid())
                dialog->findChild<DBDateEdit *>("dateBox")->setDate(typed.date);
            auto *amount = dialog->findChild<QLineEdit *>("amountBox");
            QTest::keyClicks(amount, typed.amount);
            dialog->findChild<QPlainTextEdit *>("notesBox")->setPlainText(typed.notes);
            QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
            left.balances = balancesAndWalks(*book);
            if (dialog->isVisible()) {
                left = {true, amount->text(), dialog->focusWidget()->objectName(), {}};
                dialog->reject();
            }
        });
        press(Role::Transfer);
        return left;
    }
    // A transfer of 300.00 on 03/10/2026 from the first account to Savings, made as the dialog
    // makes it (then the statements run on the file), shown in the window.
    TransferLegs madeTransfer(const QStringList &then = {})
    {
        const QList<MoneyAccount> accounts = MoneyAccounts::all(bookData->connection.handle());
        const TransferLegs legs =
            Transfers::make(bookData->connection, {accounts[0], accounts[1], QDate(2026, 3, 10), Money::fromCents(30000), {}});
        if (!then.isEmpty())
            book->sql(then);
        for (Table *table : std::initializer_list<Table *>{&bookData->ledger, &bookData->accounts, &bookData->counters})
            table->refresh();
        [&] { QVERIFY(showWindow()); }();
        [&] { QVERIFY(bookData->ledger.locate(LedgerColumn::code, legs.out)); }();
        return legs;
    }
    QString sides(const TransferLegs &legs)
    {
        return book
            ->rows(QStringLiteral("SELECT Flx_Data, Flx_Valor, Flx_Obs, Flx_Destinatario FROM Fluxo WHERE Flx_Codigo IN (%1, %2) "
                                  "ORDER BY Flx_Codigo")
                       .arg(legs.out)
                       .arg(legs.in))
            .join(QLatin1Char(' '));
    }

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        // the first account, Savings, and a closed card, each with an opening balance; an income
        // and an expense around the transfers
        openBook(
            {"UPDATE Savings SET Sav_SavingsAmount = 100.0",
             "INSERT INTO Savings VALUES (7, 'Savings', 'SAV-1', 1000.0), (8, 'Old card', 'CARD-1', -5.0)",
             "INSERT INTO tillbook_money_accounts VALUES (8, 'Card', 1)", "UPDATE Informativo SET Inf_Banco = 8",
             "INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme')",
             "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_Destinatario, Flx_DestinatarioCodigo, "
             "Flx_AccName, Flx_AccCodigo) VALUES (1, '2026-03-01', '03', 'C', 2500.0, 'Acme', 1, 'Salary', (SELECT "
             "Acc_Codigo FROM Contas WHERE Acc_Name = 'Salary')), (2, '2026-03-20', '03', 'D', -80.0, 'Acme', 1, "
             "'Grocery', (SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Grocery'))",
             "UPDATE Fluxo SET Flx_SavingsAccNr = 'SAV-1' WHERE Flx_Codigo = 2", "UPDATE Informativo SET Inf_Fluxo = 2"});
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // OK writes both sides, paid on the day, and every balance after them; the money out is then
    // the ledger's current entry. Closed accounts are not offered; the command is one of browsing.
    void aTransferWritesBothSidesAndTheBalances()
    {
        QVERIFY(window->button(Role::Transfer)->isEnabled());
        // its letter takes none of another command's
        QCOMPARE(window->button(Role::Transfer)->text(), QStringLiteral("Trans&fer"));
        QCOMPARE(window->button(Role::Delete)->text(), QStringLiteral("Dele&te"));
        QString offered;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<TransferDialog>();
            QVERIFY(dialog);
            auto *from = dialog->findChild<QComboBox *>("fromList");
            for (int i = 0; i < from->count(); ++i)
                offered += from->itemText(i) + ';';
            offered += dialog->findChild<QComboBox *>("toList")->currentText() + ';'
                       + dialog->findChild<DBDateEdit *>("dateBox")->date().toString(Qt::ISODate);
            dialog->reject();
        });
        press(Role::Transfer);
        QCOMPARE(offered, QStringLiteral("Main account;Savings (SAV-1);Savings (SAV-1);2026-03-15"));

        const Left left = transfer({0, 1, QDate(2026, 3, 10), QStringLiteral("1,234.56"), QStringLiteral("rainy day")});
        QVERIFY2(!left.open, qPrintable(Messages::shown().value(0).text));
        QCOMPARE(book->rows("SELECT Flx_Codigo, Flx_Valor, coalesce(Flx_SavingsAccNr, ''), Flx_Destinatario, Flx_Data, "
                            "Flx_DataPagto, Flx_Obs, Flx_AccName FROM Fluxo WHERE Flx_Codigo > 2 ORDER BY Flx_Codigo"),
                 (QStringList{"3|-1234.56||To Savings|2026-03-10|2026-03-10|rainy day|Transfer out",
                              "4|1234.56|SAV-1|From Main account|2026-03-10|2026-03-10|rainy day|Transfer in"}));
        checkBalances(left.balances);
        QCOMPARE(bookData->ledger.code->asLargeInt(), 3);
        QVERIFY(Messages::shown().isEmpty());

        press(Role::Add);
        QVERIFY(!window->button(Role::Transfer)->isEnabled());
        press(Role::Cancel);
    }

    // A transfer made while the money going in is the account shown: that side is then the current
    // entry, with the balance of that account.
    void aTransferIntoTheAccountShownShowsItsMoneyIn()
    {
        auto *view = window->findChild<QComboBox *>("moneyAccountView");
        view->setCurrentIndex(view->findText(QStringLiteral("Savings")));
        const Left left = transfer({0, 1, QDate(2026, 3, 10), QStringLiteral("1,234.56"), {}});
        QVERIFY2(!left.open, qPrintable(Messages::shown().value(0).text));
        QCOMPARE(bookData->ledger.code->asLargeInt(), 4);
        QCOMPARE(window->findChild<QLineEdit *>("balanceBox")->text(), QStringLiteral("2,234.56")); // 1,000.00 + 1,234.56
    }

    // A transfer that cannot be is refused, saying why, with the box concerned focused and what
    // was typed kept; nothing is written.
    void aTransferThatCannotBeIsRefused_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("focus");
        QTest::newRow("one account twice") << 0 << "10"
                                           << "choose two different accounts"
                                           << "toList";
        QTest::newRow("no amount") << 1 << ""
                                   << "Please, inform the Amount moved (above 0.00)!"
                                   << "amountBox";
        QTest::newRow("nothing moved") << 1 << "0.00"
                                       << "Please, inform the Amount moved (above 0.00)!"
                                       << "amountBox";
        QTest::newRow("less than nothing") << 1 << "-5"
                                           << "Please, inform the Amount moved (above 0.00)!"
                                           << "amountBox";
        QTest::newRow("more than two decimals") << 1 << "1.234"
                                                << "'1.234' has more than two decimals: amounts are kept in whole cents"
                                                << "amountBox";
        QTest::newRow("no amount at all") << 1 << "ten"
                                          << "'ten' is not a valid floating point value"
                                          << "amountBox";
    }
    void aTransferThatCannotBeIsRefused()
    {
        QFETCH(int, to);
        QFETCH(QString, amount);
        QFETCH(QString, says);
        QFETCH(QString, focus);
        const QByteArray before = digest(book->path());
        const Left left = transfer({0, to, QDate(2026, 3, 10), amount, QStringLiteral("kept")});
        QVERIFY(left.open);
        QCOMPARE(left.amount, amount);
        QCOMPARE(left.focus, focus);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QVERIFY2(Messages::shown().first().text.contains(says), qPrintable(Messages::shown().first().text));
        QCOMPARE(digest(book->path()), before);
        QVERIFY(!bookData->connection.inTransaction());
    }

    // With fewer than two open money accounts there is nothing to move money between.
    void aTransferNeedsTwoOpenAccounts()
    {
        book->sql({"INSERT INTO tillbook_money_accounts VALUES (7, 'Savings', 1)"});
        QTimer::singleShot(0, this, [] {
            if (auto *dialog = windowShown<TransferDialog>()) {
                dialog->reject();
                QFAIL("the dialog was opened");
            }
        });
        press(Role::Transfer);
        QCoreApplication::processEvents(); // the check above, while this test runs
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("A transfer moves money from one money account to another: add a second money account first "
                                "(Profiles > Money Accounts)."));
    }

    // Save of one side asks, and on Yes the other side takes the same dates, notes and amount in
    // the same transaction, balances and all; on No nothing is saved and the editing goes on.
    void bothSidesChangeTogether_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("then"); // run on the file after the transfer is made
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes") << true << QStringList()
                             << "2026-03-22|-450|moved|To Savings 2026-03-22|450|moved|From Main account";
        QTest::newRow("yes, the money in dated apart")
            << true << kMoneyInDatedApart << "2026-03-22|-450|moved|To Savings 2026-03-22|450|moved|From Main account";
        QTest::newRow("no") << false << QStringList()
                            << "2026-03-10|-300|<null>|To Savings 2026-03-10|300|<null>|From Main account";
    }
    void bothSidesChangeTogether()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, then);
        QFETCH(QString, stored);
        const TransferLegs legs = madeTransfer(then);
        const QStringList before = book->rows(kAllEntries);
        press(Role::Edit);
        control<DBDateEdit>("dueDateBox")->setDate(QDate(2026, 3, 22));
        auto *amount = control<DBEdit>("amountBox");
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("450"));
        control<QPlainTextEdit>("notesBox")->setFocus();
        QTest::keyClicks(control<QPlainTextEdit>("notesBox"), QStringLiteral("moved"));
        Messages::scriptAnswers({yes});
        press(Role::Save);
        QCOMPARE(Messages::shown().value(0).text, kBetween + QStringLiteral("Change both sides?"));
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(sides(legs), stored);
        QCOMPARE(window->isEditing(), !yes);
        if (!yes)
            press(Role::Cancel);
        QVERIFY(!bookData->connection.inTransaction());
        checkBalances(balancesAndWalks(*book));
        if (yes) {
            // Ctrl+Z takes the change back from both sides, balances and all
            Messages::clearShown();
            Messages::scriptAnswers({true});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Messages::shown().value(0).text,
                     QStringLiteral("Undo the change to To Savings, due 03/22/2026, -450.00 and to the other side of its "
                                    "transfer? Both go back to how they were before that Save."));
            QCOMPARE(book->rows(kAllEntries), before);
        }
    }

    // A side moved to an ordinary account would leave the other alone: it is refused, saying
    // so, before any question, and the editing goes on.
    void aSideMovedToAnOrdinaryAccountIsRefused()
    {
        const TransferLegs legs = madeTransfer();
        const QString before = sides(legs);
        press(Role::Edit);
        auto *accounts = control<DBLookupComboBox>("accountList");
        accounts->setCurrentIndex(accounts->findText(QStringLiteral("Grocery")));
        press(Role::Save);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QVERIFY2(Messages::shown().first().text.contains(QStringLiteral("stays on its account")),
                 qPrintable(Messages::shown().first().text));
        QVERIFY(window->isEditing());
        press(Role::Cancel);
        QCOMPARE(sides(legs), before);
    }

    // Delete of one side asks, and on Yes both go in one transaction, with the balances after
    // them; on No nothing is deleted.
    void bothSidesAreDeletedTogether_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("deleteOut"); // the side deleted is the money out (else the money in)
        QTest::addColumn<QStringList>("then");
        QTest::addColumn<QString>("left");
        QTest::newRow("yes") << true << false << QStringList() << "1 2";
        QTest::newRow("yes, the money in dated apart") << true << true << kMoneyInDatedApart << "1 2 5";
        QTest::newRow("no") << false << false << QStringList() << "1 2 3 4";
    }
    void bothSidesAreDeletedTogether()
    {
        QFETCH(bool, yes);
        QFETCH(bool, deleteOut);
        QFETCH(QStringList, then);
        QFETCH(QString, left);
        const TransferLegs legs = madeTransfer(then);
        const QStringList before = book->rows(kAllEntries);
        bookData->ledger.locate(LedgerColumn::code, deleteOut ? legs.out : legs.in);
        Messages::scriptAnswers({yes});
        press(Role::Delete);
        QCOMPARE(Messages::shown().value(0).title, QStringLiteral("Delete"));
        QCOMPARE(Messages::shown().value(0).text,
                 kBetween
                     + QStringLiteral("Delete both sides? They go to the bin: Maintenance > Deleted Entries puts them back."));
        QCOMPARE(book->rows("SELECT Flx_Codigo FROM Fluxo ORDER BY Flx_Codigo").join(' '), left);
        QCOMPARE(bookData->ledger.recordCount(), left.count(' ') + 1);
        checkBalances(balancesAndWalks(*book));
        if (yes) {
            // both went into the bin as one deletion, and Ctrl+Z puts both back
            QCOMPARE(book->rows("SELECT DISTINCT Bin_Deletion, Bin_What FROM tillbook_bin"),
                     QStringList{(deleteOut ? QStringLiteral("1|To Savings, due 03/10/2026, -300.00")
                                            : QStringLiteral("1|From Main account, due %1, 300.00")
                                                  .arg(then.isEmpty() ? "03/10/2026" : "03/05/2026"))
                                 + QStringLiteral(", both sides of the transfer between Main account and Savings")});
            QCOMPARE(book->value("SELECT group_concat(Flx_Codigo) FROM tillbook_bin"),
                     QStringLiteral("%1,%2").arg(deleteOut ? legs.out : legs.in).arg(deleteOut ? legs.in : legs.out));
            Messages::scriptAnswers({true});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(book->rows(kAllEntries), before);
        }

        // an ordinary entry is asked about as ever
        bookData->ledger.locate(LedgerColumn::code, 1);
        Messages::scriptAnswers({false});
        press(Role::Delete);
        QCOMPARE(Messages::shown().last().text,
                 QStringLiteral("Delete this register? It goes to the bin: Maintenance > Deleted Entries puts it back."));
    }

    // A copy of one side alone would take money out of one account into none: refused, saying so.
    void aCopyOfOneSideIsRefused()
    {
        madeTransfer();
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            if (auto *dialog = windowShown<CopyDialog>()) {
                opened = true;
                dialog->reject();
            }
        });
        press(Role::Copy);
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(Messages::shown().value(0).text,
                 kBetween
                     + QStringLiteral("A copy of one side alone would take money out of one account without putting it into "
                                      "the other: to move money again, use Transfer."));
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("4"));
    }
};

QTEST_MAIN(TestTransfersWindow)
#include "test_transfers_window.moc"
