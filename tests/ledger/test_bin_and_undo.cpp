// The ledger's Delete into the bin and Esc while editing, on a real book read back from the file.
#include "LedgerWalk.h"
#include "WindowTest.h"
#include "ui/controls/DBEdit.h"
#include "ui/windows/LedgerWindow.h"

#include <QApplication>

namespace {
const QString kEntries = QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo");
const QString kToBin = QStringLiteral(" It goes to the bin: Maintenance > Deleted Entries puts it back.");
}

class TestBinAndUndo : public QObject, WindowTest<LedgerWindow> {
    Q_OBJECT

    DBEdit *amountBox() { return control<DBEdit>("amountBox"); }
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void at(qint64 code) { QVERIFY(bookData->ledger.locate(LedgerColumn::code, code)); }

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        QStringList entries;
        for (const char *e : {"1, '2026-03-01', '03', 'C', 10, 'Salary'", "2, '2026-03-02', '03', 'D', -3, 'Grocery'",
                              "3, '2026-03-03', '03', 'D', -4, 'Grocery'"})
            entries << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_AccName, "
                                      "Flx_AccCodigo, Flx_Destinatario, Flx_DestinatarioCodigo) SELECT %1, Acc_Codigo, "
                                      "'Acme', 1 FROM Contas WHERE Acc_Name = 'Grocery'")
                           .arg(QString::fromLatin1(e));
        openBook(entries
                 + QStringList{"INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme')",
                               "UPDATE Fluxo SET Flx_AccCodigo = (SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Salary') "
                               "WHERE Flx_Codigo = 1",
                               "UPDATE Informativo SET Inf_Fluxo = 3, Inf_Fornecedor = 1"});
        QVERIFY(showWindow()); // its first pass works out every balance
    }
    void cleanup() { closeAll(); }

    // Delete moves the entry into the bin, named as a person reads it, with the balances after it;
    // the entry after it becomes current.
    void aDeletedEntryGoesToTheBin()
    {
        at(2);
        Messages::scriptAnswers({true});
        press(Role::Delete);
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Delete this register?") + kToBin);
        QCOMPARE(book->value("SELECT group_concat(Flx_Codigo) FROM Fluxo"), QStringLiteral("1,3"));
        QCOMPARE(book->rows("SELECT Bin_What, Flx_Codigo, Flx_Valor FROM tillbook_bin"),
                 QStringList{"Acme, due 03/02/2026, -3.00|2|-3"});
        QCOMPARE(bookData->ledger.code->asLargeInt(), 3);
        QCOMPARE(balancesAndWalk(*book), (QStringList{"10=10", "6=6"}));
    }

    // Esc while editing leaves the entry, asking first when it has changes, and the ledger stays
    // open, browsing; Esc while browsing closes it.
    void escWhileEditingLeavesTheEntryOnly_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("answer");
        QTest::newRow("nothing typed") << false << false;
        QTest::newRow("typed, Yes") << true << true;
        QTest::newRow("typed, No") << true << false;
    }
    void escWhileEditingLeavesTheEntryOnly()
    {
        QFETCH(bool, typed);
        QFETCH(bool, answer);
        const QStringList before = book->rows(kEntries);
        at(2);
        press(Role::Edit);
        if (typed) {
            type(amountBox(), QStringLiteral("8"));
            QTest::keyClick(amountBox(), Qt::Key_Tab); // the amount is in the entry now
        }
        Messages::scriptAnswers({answer});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(Messages::shown().size(), typed ? 1 : 0);
        QVERIFY(window->isVisible());
        const bool cancelled = !typed || answer;
        QCOMPARE(window->isEditing(), !cancelled);
        QCOMPARE(bookData->connection.inTransaction(), !cancelled);
        if (!cancelled)
            press(Role::Cancel);
        QCOMPARE(book->rows(kEntries), before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(TestBinAndUndo)
#include "test_bin_and_undo.moc"
