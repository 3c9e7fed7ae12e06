// The ledger's commands on several entries at once: Mark Paid of the lines chosen, and the rest
// of a series deleted or changed; and a vendor added from the entry form.
#include "LedgerWalk.h"
#include "WindowShown.h"
#include "WindowTest.h"
#include "core/EntryBin.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/MarkPaidDialog.h"
#include "ui/windows/NewVendorDialog.h"
#include "ui/windows/SeriesChangeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <QToolButton>

class TestLedgerSeries : public QObject, WindowTest<LedgerWindow> {
    Q_OBJECT

    // The rent, a series of six monthly entries of -800.00 (codes 1 to 6, due on the first of
    // January to June 2026), and entry 7 of another vendor in no series, due 03/10/2026.
    void openRent()
    {
        QStringList entries;
        for (int k = 1; k <= 6; ++k)
            entries << QStringLiteral("(%1, '2026-0%1-01', '0%1', 'D', 'P', -800.0, -800.0, 'Rent Co', 1, 'Mortgage', %2)")
                           .arg(k)
                           .arg(kMortgage);
        entries << QStringLiteral("(7, '2026-03-10', '03', 'D', 'P', -25.0, -25.0, 'Ace', 2, 'Mortgage', %1)").arg(kMortgage);
        openBook({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Rent Co'), (2, 'Ace')"),
                  QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_PR, Flx_Valor, Flx_Debito, "
                                 "Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccName, Flx_AccCodigo) VALUES ")
                      + entries.join(QStringLiteral(", ")),
                  QStringLiteral("INSERT INTO tillbook_series (Flx_Codigo, Ser_Code) VALUES (1, 1), (2, 1), (3, 1), (4, 1), "
                                 "(5, 1), (6, 1)"),
                  QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 7, Inf_Fornecedor = 2")});
        QVERIFY(showWindow());
    }
    static constexpr int kMortgage = 1; // the fresh book's first account
    void makeCurrent(qint64 code) { QVERIFY(bookData->ledger.locate(LedgerColumn::code, code)); }
    QAction *command(const char *menu, int at) { return window->findChild<QMenu *>(QLatin1String(menu))->actions().value(at); }
    void checkBalances()
    {
        for (const QString &b : balancesAndWalk(*book))
            QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
    }
    // The codes of the entries the ledger shows, in its order.
    QList<qint64> shownCodes()
    {
        QList<qint64> codes;
        for (int row = 0; row < bookData->ledger.recordCount(); ++row)
            codes << bookData->ledger.valueAt(row, bookData->ledger.code->index()).toLongLong();
        return codes;
    }
    QStringList ledgerCodes() { return book->rows(QStringLiteral("SELECT Flx_Codigo FROM Fluxo ORDER BY Flx_Codigo")); }

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        openRent();
        QCOMPARE(book->value(QStringLiteral("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = %1").arg(kMortgage)),
                 QStringLiteral("Mortgage"));
    }
    void cleanup() { closeAll(); }

    // Delete the rest of this series asks with the count and the dates, then puts the later
    // entries into the bin as one deletion; the balances follow and the entry stays current.
    void deleteTheRestPutsTheLaterEntriesIntoTheBin_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteTheRestPutsTheLaterEntriesIntoTheBin()
    {
        QFETCH(bool, yes);
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2026-03-01' WHERE Flx_Codigo = 5")});
        bookData->ledger.refreshValues();
        makeCurrent(3);
        const QStringList before = book->rows(QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo"));
        Messages::scriptAnswers({yes});
        command("seriesMenu", 0)->trigger();
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text,
                 QStringLiteral("Delete the 3 later entries of this series, due 04/01/2026 to 06/01/2026? Already paid among "
                                "them: 1 entry. They can be put back from Maintenance > Deleted Entries."));
        QVERIFY(!bookData->connection.inTransaction());
        QCOMPARE(bookData->ledger.code->asLargeInt(), 3);
        if (!yes) {
            QCOMPARE(book->rows(QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo")), before);
            return;
        }
        QCOMPARE(ledgerCodes(), (QStringList{"1", "2", "3", "7"}));
        const QList<EntryBin::Deletion> bin = EntryBin::deletions(bookData->connection);
        QCOMPARE(bin.size(), 1);
        QCOMPARE(bin.first().what, QStringLiteral("3 entries of the series of Rent Co from 04/01/2026"));
        QCOMPARE(EntryBin::codesOf(bookData->connection, bin.first().id), (QList<qint64>{4, 5, 6}));
        checkBalances();
        QCOMPARE(bookData->ledger.recordCount(), 4);
        // a delete of the ledger, which Ctrl+Z takes back as it takes back Delete's
        Messages::clearShown();
        Messages::scriptAnswers({true});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("Undo the deletion of 3 entries of the series of Rent Co from 04/01/2026? It comes back "
                                "into the ledger."));
        QCOMPARE(book->rows(QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo")), before);
        QVERIFY(EntryBin::deletions(bookData->connection).isEmpty());
        checkBalances();
    }

    // Change the rest of this series gives the current entry and the later ones the amount,
    // account and vendor typed, with the sign of the new account's kind; paid ones are left, and
    // said. The dialog offers the current entry's.
    void changeTheRestFollowsTheSignRuleAndLeavesPaidOnes()
    {
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2026-03-01', Flx_Status = 1 WHERE Flx_Codigo = 5")});
        bookData->ledger.refreshValues();
        makeCurrent(3);
        const QString entries = QStringLiteral("SELECT Flx_Codigo, Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_Destinatario, "
                                               "Flx_AccName, Flx_DataPagto FROM Fluxo WHERE Flx_Codigo IN (1, 2, 5, 7)");
        const QStringList unchanged = book->rows(entries);
        QString heading, offered;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<SeriesChangeDialog>();
            QVERIFY(dialog);
            auto closed = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            heading = dialog->findChild<QLabel *>(QStringLiteral("headingLabel"))->text();
            auto *amount = dialog->findChild<QLineEdit *>(QStringLiteral("amountBox"));
            auto *account = dialog->findChild<DBLookupComboBox *>(QStringLiteral("accountList"));
            auto *vendor = dialog->findChild<DBLookupComboBox *>(QStringLiteral("vendorList"));
            offered = QStringList{amount->text(), account->currentText(), vendor->currentText()}.join(QLatin1Char('|'));
            amount->setText(QStringLiteral("950"));
            account->setCurrentIndex(account->findText(QStringLiteral("Salary")));
            vendor->setCurrentIndex(vendor->findText(QStringLiteral("Ace")));
            closed.dismiss(); // OK closes it
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        command("entryMenu", 3)->trigger(); // after Mark Paid and a separator
        QCOMPARE(heading, QStringLiteral("Give this entry and the 3 later ones of its series, due 03/01/2026 to 06/01/2026 (paid "
                                         "ones are left as they are: 1 entry) this amount, account and vendor:"));
        QCOMPARE(offered, QStringLiteral("800.00|Mortgage|Rent Co"));
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("Changed: 3 entries. Paid, cleared or reconciled, and left as they were: 1 entry."));
        QCOMPARE(book->rows(entries), unchanged);
        const QString changed = QStringLiteral("950|<null>|950|C|Ace|2|Salary");
        QCOMPARE(book->rows(QStringLiteral("SELECT Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_Destinatario, "
                                           "Flx_DestinatarioCodigo, Flx_AccName FROM Fluxo WHERE Flx_Codigo IN (3, 4, 6)")),
                 (QStringList{changed, changed, changed}));
        checkBalances();
        QCOMPARE(bookData->ledger.code->asLargeInt(), 3);
        QCOMPARE(bookData->ledger.amount->asString(), QStringLiteral("950.00")); // the grid and the boxes read it again
    }

    // Both refuse an entry in no series and change nothing.
    void theRestOfNoSeriesIsRefused_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("delete") << 0;
        QTest::newRow("change") << 1;
    }
    void theRestOfNoSeriesIsRefused()
    {
        QFETCH(int, command);
        makeCurrent(7);
        const QStringList before = book->rows(QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo"));
        this->command("seriesMenu", command)->trigger();
        QVERIFY(!windowShown<SeriesChangeDialog>());
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.startsWith(QStringLiteral("This entry is not one of a series: ")),
                 qPrintable(Messages::shown().first().text));
        QCOMPARE(book->rows(QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo")), before);
    }

    // Mark Paid marks every line chosen in the grid (Ctrl+click) that is still due, on the date
    // typed; a paid one keeps its date, and that is said. The entry clicked last stays current.
    void markPaidMarksEveryLineChosen()
    {
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2026-01-20', Flx_Status = 3 WHERE Flx_Codigo = 4")});
        bookData->ledger.refreshValues();
        auto *grid = control<DBGrid>("ledgerGrid");
        const auto clickRow = [&](qint64 code, Qt::KeyboardModifiers keys) {
            const int row = bookData->ledger.find(LedgerColumn::code, code);
            const QRect place = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, place.center());
        };
        clickRow(2, Qt::NoModifier);
        clickRow(7, Qt::ControlModifier);
        clickRow(4, Qt::ControlModifier);
        QCOMPARE(bookData->ledger.code->asLargeInt(), 4);
        QString question;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<MarkPaidDialog>();
            QVERIFY(dialog);
            auto closed = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            question = dialog->findChild<QLabel *>(QStringLiteral("questionLabel"))->text();
            QTest::keyClicks(dialog->findChild<DBDateEdit *>(QStringLiteral("paidDateBox")), QStringLiteral("03122026"));
            closed.dismiss(); // OK closes it
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QTest::mouseClick(button("markPaidButton"), Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("Mark 3 entries as paid on:"));
        QCOMPARE(Messages::shown().value(0).text,
                 QStringLiteral("Marked paid on 03/12/2026: 2 entries. Already paid, and left as they were: 1 entry."));
        QCOMPARE(book->rows(QStringLiteral("SELECT Flx_Codigo, coalesce(Flx_DataPagto, ''), coalesce(Flx_Status, '') FROM Fluxo "
                                           "WHERE Flx_Codigo IN (1, 2, 4, 7) ORDER BY 1")),
                 (QStringList{"1||", "2|2026-03-12|1", "4|2026-01-20|3", "7|2026-03-12|1"}));
        QCOMPARE(bookData->ledger.code->asLargeInt(), 4);
        const int row = bookData->ledger.find(LedgerColumn::code, 7);
        QCOMPARE(grid->model()->index(row, 5).data().toString(), QStringLiteral("Paid"));
    }

    // In a ledger showing one vendor's entries, those the rest of a series gives another vendor
    // leave it.
    void theRestGivenAnotherVendorLeavesALedgerOfOneVendor()
    {
        auto *vendors = control<QComboBox>("vendorFilterList");
        vendors->setCurrentIndex(vendors->findData(1)); // Rent Co
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2026-03-01', Flx_Status = 1 WHERE Flx_Codigo = 5")});
        makeCurrent(3);
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<SeriesChangeDialog>();
            QVERIFY(dialog);
            auto *vendor = dialog->findChild<DBLookupComboBox *>(QStringLiteral("vendorList"));
            vendor->setCurrentIndex(vendor->findText(QStringLiteral("Ace")));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        command("entryMenu", 3)->trigger();
        QCOMPARE(book->rows(QStringLiteral("SELECT Flx_Codigo FROM Fluxo WHERE Flx_Destinatario = 'Ace' ORDER BY 1")),
                 (QStringList{"3", "4", "6", "7"}));
        QCOMPARE(shownCodes(), (QList<qint64>{1, 2, 5}));
    }

    // In a ledger showing only the unpaid entries, an entry marked paid leaves it.
    void anEntryMarkedPaidLeavesTheUnpaidOnes()
    {
        control<QCheckBox>("unpaidOnlyBox")->setChecked(true);
        auto *grid = control<DBGrid>("ledgerGrid");
        const QRect place = grid->visualRect(grid->model()->index(bookData->ledger.find(LedgerColumn::code, 7), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<MarkPaidDialog>();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QTest::mouseClick(button("markPaidButton"), Qt::LeftButton);
        QCOMPARE(book->value(QStringLiteral("SELECT Flx_DataPagto FROM Fluxo WHERE Flx_Codigo = 7")),
                 QStringLiteral("2026-03-15"));
        QCOMPARE(shownCodes(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    }

    // A Ctrl+click that takes the current line out of the choice leaves one other line chosen:
    // the question names that one, the one marked, not the line still current.
    void markPaidNamesTheLineChosen()
    {
        auto *grid = control<DBGrid>("ledgerGrid");
        for (const auto &[code, keys] : {std::pair{2, Qt::NoModifier}, {7, Qt::ControlModifier}, {7, Qt::ControlModifier}}) {
            const QRect place = grid->visualRect(grid->model()->index(bookData->ledger.find(LedgerColumn::code, code), 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, place.center());
        }
        QCOMPARE(bookData->ledger.code->asLargeInt(), 7);
        QString question;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = windowShown<MarkPaidDialog>();
            QVERIFY(dialog);
            question = dialog->findChild<QLabel *>(QStringLiteral("questionLabel"))->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QTest::mouseClick(button("markPaidButton"), Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("Mark the entry of Rent Co due 02/01/2026 as paid on:"));
        QCOMPARE(book->rows(QStringLiteral("SELECT Flx_Codigo FROM Fluxo WHERE Flx_DataPagto = '2026-03-15'")), QStringList{"2"});
    }

    // "+" beside the vendor list (Alt+N), while an entry is edited, adds a vendor (its name required) and
    // chooses it for the entry; the vendor is saved with the entry and, as the dialog says, left
    // out with it by Cancel. What was typed into the entry stays.
    void aVendorIsAddedFromTheEntryForm_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void aVendorIsAddedFromTheEntryForm()
    {
        QFETCH(bool, saved);
        makeCurrent(7);
        QVERIFY(!control<QToolButton>("newVendorButton")->isEnabled());
        press(Role::Edit);
        auto *amount = control<QLineEdit>("amountBox");
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("30"));
        QString refusal;
        bool answered = false;
        // Alt+N presses the button as a click does, a moment later: the dialog is waited for
        std::function<void()> answer = [&] {
            auto *dialog = windowShown<NewVendorDialog>();
            if (!dialog)
                return QTimer::singleShot(10, this, answer);
            answered = true;
            auto closed = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
            QTest::mouseClick(ok, Qt::LeftButton); // no name yet
            refusal = Messages::shown().value(0).text;
            QVERIFY(dialog->isVisible());
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("nameBox")), QStringLiteral("Bolt Works"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("cityBox")), QStringLiteral("Austin"));
            closed.dismiss(); // OK closes it
            QTest::mouseClick(ok, Qt::LeftButton);
        };
        QTimer::singleShot(0, this, answer);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(amount, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(answered && !windowShown<NewVendorDialog>());
        QCOMPARE(refusal, QStringLiteral("Please, inform the Vendor Name!"));
        auto *vendors = control<DBLookupComboBox>("vendorList");
        QCOMPARE(vendors->currentText(), QStringLiteral("Bolt Works"));
        QCOMPARE(amount->text(), QStringLiteral("-30.00")); // as left, with the sign its account gives
        QVERIFY(window->isEditing());
        press(saved ? Role::Save : Role::Cancel);
        QVERIFY(!window->isEditing());
        QCOMPARE(Messages::shown().size(), 1); // the refusal alone
        QCOMPARE(book->rows(QStringLiteral("SELECT For_Codigo, For_Razao, For_Cidade FROM Fornecedores ORDER BY 1")),
                 saved ? (QStringList{"1|Rent Co|<null>", "2|Ace|<null>", "3|Bolt Works|Austin"})
                       : (QStringList{"1|Rent Co|<null>", "2|Ace|<null>"}));
        QCOMPARE(book->value(QStringLiteral("SELECT Inf_Fornecedor FROM Informativo")),
                 saved ? QStringLiteral("3") : QStringLiteral("2"));
        QCOMPARE(book->value(QStringLiteral("SELECT Flx_DestinatarioCodigo || '|' || Flx_Destinatario || '|' || Flx_Valor FROM "
                                            "Fluxo WHERE Flx_Codigo = 7")),
                 saved ? QStringLiteral("3|Bolt Works|-30.0") : QStringLiteral("2|Ace|-25.0"));
        QCOMPARE(vendors->findText(QStringLiteral("Bolt Works")) >= 0, saved);
    }

    // Browsing only: while an entry is edited the commands are locked. Neither is drawn as the
    // window's default button, which the command bands below never have.
    void theCommandsAreForBrowsing()
    {
        for (const char *command : {"markPaidButton", "seriesButton"})
            QVERIFY2(!button(command)->isDefault(), command);
        QVERIFY(button("markPaidButton")->isEnabled());
        QVERIFY(button("seriesButton")->isEnabled());
        press(Role::Edit);
        QVERIFY(!button("markPaidButton")->isEnabled());
        QVERIFY(!button("seriesButton")->isEnabled());
        press(Role::Cancel);
        QVERIFY(button("seriesButton")->isEnabled());
    }
};

QTEST_MAIN(TestLedgerSeries)
#include "test_ledger_series.moc"
