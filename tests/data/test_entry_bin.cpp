/*
 * Proves that entries deleted from the ledger can be restored exactly, by comparing what the
 * database holds before the deletion, after it and after the restore. Each test seeds its own
 * book, opens it and works on that connection. The id returned by put is what codesOf and putBack
 * later take to find the same deletion. The second test covers the refusals, which must leave
 * ledger and bin as they were.
 */
#include "core/BookData.h"
#include "core/BookUpgrade.h"
#include "core/DataError.h"
#include "core/EntryBin.h"
#include "TestBook.h"

// The bin keeps a deleted entry whole and gives it back under its own code.
class TestEntryBin : public QObject {
    Q_OBJECT
    const QString kEntries = QStringLiteral("SELECT * FROM Fluxo ORDER BY Flx_Codigo");

    // Entries 1 and 2 belong to series 1 and entry 3 to none. NULLs stand in different columns of
    // entries 2 and 3, so a restore that turned a NULL into 0 or an empty text would show.
    void addEntries(TestBook &book)
    {
        book.sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_Valor, Flx_Debito, "
                                 "Flx_Obs, Flx_Recurrance, Flx_NrVezes, Flx_Status) VALUES "
                                 "(1, '2026-03-01', 'Rent Co', -800.0, 800.0, 'March', 'Months', 3, 0), "
                                 "(2, '2026-04-01', 'Rent Co', -800.0, 800.0, NULL, 'Months', 3, 0), "
                                 "(3, '2026-02-15', 'Ace', 12.5, NULL, 'x', NULL, NULL, 1)"),
                  QStringLiteral("INSERT INTO %1 (Flx_Codigo, Ser_Code) VALUES (1, 1), (2, 1)")
                      .arg(QLatin1String(BookUpgrade::kSeries))});
    }

private slots:
    void aDeletionComesBackAsItWas()
    {
        TestBook book;
        addEntries(book);
        BookData &data = book.open();
        const QStringList before = book.rows(kEntries);
        // Code 99 has no entry and is passed over: the deletion counts 2 entries, not 3.
        const qint64 first = EntryBin::put(data.connection, {2, 3, 99}, QStringLiteral("two entries"));
        QCOMPARE(book.rows(QStringLiteral("SELECT Flx_Codigo FROM Fluxo")), QStringList{QStringLiteral("1")});
        QCOMPARE(book.rows(QStringLiteral("SELECT Flx_Codigo FROM tillbook_series")), QStringList{QStringLiteral("1")});
        const qint64 second = EntryBin::put(data.connection, {1}, QStringLiteral("the rent"));

        const QList<EntryBin::Deletion> bin = EntryBin::deletions(data.connection);
        QCOMPARE(bin.size(), 2);
        QCOMPARE(bin[0].id, second); // the newest first
        QCOMPARE(bin[1].what, QStringLiteral("two entries"));
        QCOMPARE(bin[1].entries, 2);
        QCOMPARE(EntryBin::codesOf(data.connection, first), (QList<qint64>{2, 3}));

        // The result is the earliest date among the restored entries: of 2026-04-01 (entry 2) and
        // 2026-02-15 (entry 3) it is the latter.
        QCOMPARE(EntryBin::putBack(data.connection, first), QStringLiteral("2026-02-15"));
        QCOMPARE(EntryBin::putBack(data.connection, second), QStringLiteral("2026-03-01"));
        QCOMPARE(book.rows(kEntries), before);
        QCOMPARE(book.rows(QStringLiteral("SELECT Flx_Codigo, Ser_Code FROM tillbook_series ORDER BY 1")),
                 (QStringList{QStringLiteral("1|1"), QStringLiteral("2|1")}));
        QCOMPARE(book.value(QStringLiteral("SELECT COUNT(*) FROM tillbook_bin")), QStringLiteral("0"));
    }

    void nothingMovesWhenItCannot()
    {
        TestBook book;
        addEntries(book);
        BookData &data = book.open();
        QVERIFY_THROWS_EXCEPTION(DataError, EntryBin::put(data.connection, {42}, QStringLiteral("none")));
        const qint64 deletion = EntryBin::put(data.connection, {3}, QStringLiteral("Ace"));
        // another program has meanwhile given the code to an entry of its own
        book.sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data) VALUES (3, '2026-05-01')")});
        // Taken after the other entry 3 is in place, so the later comparison shows that the
        // refused restore neither overwrote it nor added a row.
        const QStringList ledger = book.rows(kEntries);
        try {
            EntryBin::putBack(data.connection, deletion);
            QFAIL("a code taken is not put back twice");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("code 3")), qPrintable(e.message()));
        }
        QCOMPARE(book.rows(kEntries), ledger);
        // A refused restore keeps its deletion in the bin.
        QCOMPARE(EntryBin::codesOf(data.connection, deletion), QList<qint64>{3});
        QVERIFY_THROWS_EXCEPTION(DataError, EntryBin::putBack(data.connection, deletion + 1));
    }
};

QTEST_MAIN(TestEntryBin)
#include "test_entry_bin.moc"
