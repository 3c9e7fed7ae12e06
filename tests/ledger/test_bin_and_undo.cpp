// The ledger's Delete into the bin, Maintenance > Deleted Entries putting a deletion back, and Esc
// while editing; on a real book read back from the file.
#include "LedgerWalk.h"
#include "WindowTest.h"
#include "core/BookCopy.h"
#include "ui/controls/DBEdit.h"
#include "ui/windows/DeletedEntriesWindow.h"
#include "ui/windows/LedgerWindow.h"

#include <QApplication>
#include <QTreeWidget>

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
    void deleteAt(qint64 code)
    {
        at(code);
        Messages::scriptAnswers({true});
        press(Role::Delete);
    }
    void checkBalances()
    {
        const QStringList balances = balancesAndWalk(*book);
        for (const QString &b : balances)
            QCOMPARE(b.section('=', 0, 0), b.section('=', 1));
    }
    // The bin's window: what it lists, then Enter on its newest deletion; what it said.
    struct Listed {
        QStringList deletions, entries;
        QString said;
    };
    Listed putBackNewest()
    {
        DeletedEntriesWindow bin;
        bin.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&bin)); }();
        auto *deletions = bin.findChild<QTreeWidget *>("deletionList");
        auto *entries = bin.findChild<QTreeWidget *>("entryList");
        Listed listed;
        const auto lines = [](QTreeWidget *list, int from) {
            QStringList out;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList columns;
                for (int c = from; c < list->columnCount(); ++c)
                    columns << list->topLevelItem(i)->text(c);
                out << columns.join('|');
            }
            return out;
        };
        listed.deletions = lines(deletions, 1); // when it was deleted aside
        listed.entries = lines(entries, 0);
        Messages::clearShown();
        QTest::keyClick(deletions, Qt::Key_Return);
        listed.said = Messages::shown().value(0).text;
        QTest::keyClick(deletions, Qt::Key_Escape);
        [&] { QVERIFY(!bin.isVisible()); }();
        return listed;
    }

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
    // the entry after it becomes current. Deleted Entries lists it and Enter puts it back as it was.
    void aDeletedEntryWaitsInTheBinAndComesBack()
    {
        const QStringList before = book->rows(kEntries);
        at(2);
        Messages::scriptAnswers({true});
        press(Role::Delete);
        QCOMPARE(Messages::shown().value(0).text, QStringLiteral("Delete this register?") + kToBin);
        QCOMPARE(book->value("SELECT group_concat(Flx_Codigo) FROM Fluxo"), QStringLiteral("1,3"));
        QCOMPARE(book->rows("SELECT Bin_What, Flx_Codigo, Flx_Valor FROM tillbook_bin"),
                 QStringList{"Acme, due 03/02/2026, -3.00|2|-3"});
        QCOMPARE(bookData->ledger.code->asLargeInt(), 3);
        QCOMPARE(balancesAndWalk(*book), (QStringList{"10=10", "6=6"}));
        closeWindow();

        const Listed listed = putBackNewest();
        QCOMPARE(listed.deletions, QStringList{"Acme, due 03/02/2026, -3.00|1"});
        QCOMPARE(listed.entries, QStringList{"03/02/2026|Acme|Grocery|-3.00"});
        QCOMPARE(listed.said, QStringLiteral("Acme, due 03/02/2026, -3.00 is back in the ledger."));
        QCOMPARE(book->rows(kEntries), before); // the balances too
        QCOMPARE(book->value("SELECT count(*) FROM tillbook_bin"), QStringLiteral("0"));
        QCOMPARE(bookData->ledger.recordCount(), 3);
    }

    // The bin is part of the book: a backup keeps it and a restore brings it back.
    void theBinSurvivesABackupAndARestore()
    {
        const QStringList before = book->rows(kEntries);
        deleteAt(1);
        const QString backup = book->folder() + QStringLiteral("/bin.bkk");
        BookCopy::backup(*bookData, backup);
        closeWindow();
        putBackNewest();
        QCOMPARE(book->rows(kEntries), before);

        BookCopy::restore(*bookData, backup);
        QCOMPARE(book->value("SELECT group_concat(Flx_Codigo) FROM Fluxo"), QStringLiteral("2,3"));
        const Listed listed = putBackNewest();
        QCOMPARE(listed.deletions, QStringList{"Acme, due 03/01/2026, 10.00|1"});
        QCOMPARE(book->rows(kEntries), before);
        checkBalances();
    }

    // A deletion whose code another entry has taken since stays in the bin, and the bin says why.
    void aCodeTakenKeepsTheDeletionInTheBin()
    {
        deleteAt(2);
        closeWindow();
        book->sql({"INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (2, '2026-04-01', -1)"});
        const QStringList ledger = book->rows(kEntries);
        const Listed listed = putBackNewest();
        QCOMPARE(listed.said, QStringLiteral("Another entry of the ledger now has the code 2: nothing was put back."));
        QCOMPARE(book->rows(kEntries), ledger);
        QCOMPARE(book->value("SELECT count(*) FROM tillbook_bin"), QStringLiteral("1"));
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
