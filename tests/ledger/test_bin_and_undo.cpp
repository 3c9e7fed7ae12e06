// The ledger's Delete into the bin, Maintenance > Deleted Entries putting a deletion back, Ctrl+Z
// undoing the ledger's saves and deletes, and Esc while editing; on a real book read back from
// the file.
#include "BookFile.h"
#include "LedgerWalk.h"
#include "WindowTest.h"
#include "core/BookCopy.h"
#include "core/Sqlite.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBEdit.h"
#include "ui/windows/DeletedEntriesWindow.h"
#include "ui/windows/LedgerWindow.h"

#include <QApplication>
#include <QComboBox>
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
    void changeAmountAt(qint64 code, const QString &amount)
    {
        at(code);
        press(Role::Edit);
        type(amountBox(), amount);
        press(Role::Save);
    }
    // Ctrl+Z in the ledger, the question answered as given; what was asked.
    QString undo(bool answer = true)
    {
        Messages::clearShown();
        Messages::scriptAnswers({answer});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        return Messages::shown().value(0).text;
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

    // A deletion that cannot come back stays in the bin, and the bin says why: another entry has
    // taken its code since, or the book may only be read.
    void aDeletionThatCannotComeBackStaysInTheBin_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("a code taken") << false;
        QTest::newRow("a book only read") << true;
    }
    void aDeletionThatCannotComeBackStaysInTheBin()
    {
        QFETCH(bool, readOnly);
        deleteAt(2);
        closeWindow();
        std::unique_ptr<ReadOnlyFile> onlyRead;
        if (readOnly) {
            book->close();
            onlyRead = std::make_unique<ReadOnlyFile>(book->path());
            QVERIFY(onlyRead->works());
            book->open();
        } else {
            book->sql({"INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (2, '2026-04-01', -1)"});
        }
        const QStringList ledger = book->rows(kEntries);
        const Listed listed = putBackNewest();
        QCOMPARE(listed.said, readOnly ? BookFailure::readOnly(book->path())
                                       : QStringLiteral("Another entry of the ledger now has the code 2: nothing was put back."));
        QCOMPARE(book->rows(kEntries), ledger);
        QCOMPARE(book->value("SELECT count(*) FROM tillbook_bin"), QStringLiteral("1"));
    }

    // Ctrl+Z takes back the ledger's last save or delete, one at a time, asking first; No keeps it.
    void undoGoesBackOneStepAtATime()
    {
        const QStringList start = book->rows(kEntries);
        changeAmountAt(2, QStringLiteral("5"));
        const QStringList changed = book->rows(kEntries);
        QCOMPARE(book->value("SELECT Flx_Valor FROM Fluxo WHERE Flx_Codigo = 2"), QStringLiteral("-5"));
        press(Role::Add);
        control<DBDateEdit>("dueDateBox")->setDate(QDate(2026, 3, 2));
        auto *vendors = control<QComboBox>("vendorList");
        vendors->setCurrentIndex(vendors->findText(QStringLiteral("Acme")));
        auto *accounts = control<QComboBox>("accountList");
        accounts->setCurrentIndex(accounts->findText(QStringLiteral("Grocery")));
        type(amountBox(), QStringLiteral("7"));
        press(Role::Save);
        QCOMPARE(book->value("SELECT Flx_Valor FROM Fluxo WHERE Flx_Codigo = 4"), QStringLiteral("-7"));
        const QStringList added = book->rows(kEntries);
        deleteAt(3);

        QCOMPARE(undo(false), QStringLiteral("Undo the deletion of Acme, due 03/03/2026, -4.00? It comes back into the ledger."));
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo WHERE Flx_Codigo = 3"), QStringLiteral("0"));
        undo();
        QCOMPARE(book->rows(kEntries), added);
        QCOMPARE(bookData->ledger.code->asLargeInt(), 3);
        QCOMPARE(undo(), QStringLiteral("Undo adding Acme, due 03/02/2026, -7.00?") + kToBin);
        QCOMPARE(book->rows(kEntries), changed);
        QCOMPARE(book->rows("SELECT Bin_What, Flx_Codigo FROM tillbook_bin"), QStringList{"Acme, due 03/02/2026, -7.00|4"});
        QCOMPARE(undo(),
                 QStringLiteral("Undo the change to Acme, due 03/02/2026, -5.00? It goes back to how it was before that Save."));
        QCOMPARE(book->rows(kEntries), start);
        QCOMPARE(bookData->ledger.code->asLargeInt(), 2);
        QCOMPARE(control<QLineEdit>("amountBox")->text(), QStringLiteral("-3.00"));
        QCOMPARE(undo(), QStringLiteral("There is nothing to undo: no entry was saved or deleted in the ledger since Tillbook "
                                        "started, or every change was undone."));
    }

    // A deletion put back already is not put back twice: Ctrl+Z says so and the ledger stays.
    void undoOfADeletionPutBackAlreadyIsRefused()
    {
        deleteAt(3);
        closeWindow();
        putBackNewest();
        const QStringList ledger = book->rows(kEntries);
        QVERIFY(showWindow());
        undo();
        QCOMPARE(Messages::shown().value(1).text,
                 QStringLiteral("The deletion of Acme, due 03/03/2026, -4.00 is no longer in the bin: nothing was undone."));
        QCOMPARE(book->rows(kEntries), ledger);
        QVERIFY(undo().startsWith(QStringLiteral("There is nothing to undo")));
    }

    // What another program or window changed or deleted since the save is not undone: the entry
    // stays as it is now, the step is dropped, and the one before it is next.
    void undoLeavesWhatWasChangedSince_data()
    {
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("said");
        QTest::newRow("changed") << "UPDATE Fluxo SET Flx_Obs = 'paid by phone' WHERE Flx_Codigo = 3"
                                 << "Acme, due 03/03/2026, -9.00 has been changed since that Save: nothing was undone, and "
                                    "the entry stays as it is now.";
        QTest::newRow("deleted") << "DELETE FROM Fluxo WHERE Flx_Codigo = 3"
                                 << "Acme, due 03/03/2026, -9.00 is no longer in the ledger: nothing was undone.";
        // a balance that moved because another entry changed is no change to this one
        QTest::newRow("only its balance moved") << "UPDATE Fluxo SET Flx_ValorPrevisto = 0, Flx_BankBalance = 1 WHERE "
                                                   "Flx_Codigo = 3"
                                                << "";
    }
    void undoLeavesWhatWasChangedSince()
    {
        QFETCH(QString, since);
        QFETCH(QString, said);
        const QStringList start = book->rows(kEntries);
        changeAmountAt(2, QStringLiteral("5"));
        const QStringList first = book->rows(kEntries);
        changeAmountAt(3, QStringLiteral("9"));
        book->sql({since});
        const QStringList now = book->rows(kEntries);
        undo();
        if (said.isEmpty()) {
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(book->rows(kEntries), first);
        } else {
            QCOMPARE(Messages::shown().value(1).text, said);
            QCOMPARE(book->rows(kEntries), now);
            QVERIFY(undo().startsWith(QStringLiteral("Undo the change to Acme, due 03/02/2026, -5.00?")));
            QCOMPARE(book->rows(kEntries).mid(0, 2), start.mid(0, 2));
        }
        QVERIFY(!bookData->connection.inTransaction());
        checkBalances();
    }

    // Esc while editing leaves the entry, asking first when it has changes, and the ledger stays
    // open, browsing; Esc while browsing closes it. Ctrl+Z while editing is the box's own.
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
        QCOMPARE(undo(), QString()); // nothing asked: the box's own undo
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
