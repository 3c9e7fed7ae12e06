// The running balance against an independent walk over the file, to the last bit.
#include "LedgerWalk.h"
#include "core/RunningBalance.h"

#include <QRandomGenerator>
#include <sqlite3.h>

namespace {
QString entry(qint64 code, const char *date, const char *dc, double amount)
{
    const QString day = date ? QStringLiteral("'%1'").arg(QString::fromLatin1(date)) : QStringLiteral("NULL");
    const QString month = date ? QStringLiteral("'%1'").arg(QString::fromLatin1(date).mid(5, 2)) : QStringLiteral("NULL");
    return QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor) VALUES (%1, %2, %3, '%4', %5)")
        .arg(code)
        .arg(day, month, QString::fromLatin1(dc))
        .arg(amount, 0, 'g', 17);
}

bool everyBalanceIsTheWalks(TestBook &book)
{
    const QStringList balances = balancesAndWalk(book);
    return std::all_of(balances.begin(), balances.end(),
                       [](const QString &b) { return b.section('=', 0, 0) == b.section('=', 1); });
}

qint64 changesOf(BookData &data)
{
    return sqlite3_total_changes64(data.connection.handle());
}
}

class TestRunningBalance : public QObject {
    Q_OBJECT
private slots:
    void creditsAndDebitsGiveTheBalanceOfTheirDay()
    {
        TestBook book;
        book.sql({entry(1, "2026-03-01", "C", 100), entry(2, "2026-03-02", "D", -30), entry(3, "2026-03-03", "D", -50),
                  // one day, the debit entered first: the credit still comes first
                  entry(4, "2026-03-04", "D", -10), entry(5, "2026-03-04", "C", 10)});
        BookData &data = book.open();
        RunningBalance balance(data.ledger);
        balance.recomputeAll();
        QCOMPARE(balancesAndWalk(book), (QStringList{"100=100", "70=70", "20=20", "30=30", "20=20"}));
        QCOMPARE(book.rows("SELECT Flx_Codigo FROM Fluxo WHERE Flx_Data = '2026-03-04' ORDER BY Flx_ValorPrevisto DESC"),
                 (QStringList{"5", "4"}));               // the credit first
        QCOMPARE(data.ledger.balance->asFloat(), 100.0); // the table shows what the file holds

        book.sql({entry(6, "2026-03-05", "D", -40)});
        balance.recomputeFrom(QStringLiteral("2026-03-05"));
        QCOMPARE(book.value("SELECT Flx_ValorPrevisto FROM Fluxo WHERE Flx_Codigo = 6"), QStringLiteral("-20"));
    }

    // Balances are sums of whole cents, each amount read as the windows read it: 0.30 - 0.10 - 0.20
    // leaves nothing over, a part of a cent goes to its nearest cent, and amounts another program
    // stored as text (with "," groups, or blank) count as they are shown.
    void balancesAreSumsOfWholeCents()
    {
        TestBook book;
        book.sql({entry(1, "2026-03-01", "C", 0.30), entry(2, "2026-03-02", "D", -0.10), entry(3, "2026-03-03", "D", -0.20),
                  entry(4, "2026-03-04", "C", 0.005), entry(5, "2026-03-05", "C", 1), entry(6, "2026-03-06", "C", 1),
                  QStringLiteral("UPDATE Fluxo SET Flx_Valor = '1,234.50' WHERE Flx_Codigo = 5"),
                  QStringLiteral("UPDATE Fluxo SET Flx_Valor = ' ' WHERE Flx_Codigo = 6")});
        BookData &data = book.open();
        RunningBalance(data.ledger).recomputeAll();
        QCOMPARE(book.rows("SELECT Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Codigo"),
                 (QStringList{"0.3", "0.2", "0", "0.01", "1234.51", "1234.51"}));
    }

    // A ledger with fractions that do not add up exactly, entries sharing days, entries without a
    // date or an amount: after every kind of change, the balances are the walk's to the last bit,
    // and only the balances that change are written.
    void balancesAreTheWalksAfterEveryChange()
    {
        TestBook book;
        QRandomGenerator random(7);
        QStringList fill{QStringLiteral("BEGIN")};
        for (int code = 1; code <= 3000; ++code) {
            const QDate day = QDate(2020, 1, 1).addDays(random.bounded(2000));
            const double amount = (random.bounded(2000000) - 1000000) / 100.0 + 1.0 / 3.0;
            fill << entry(code, qPrintable(day.toString("yyyy-MM-dd")), random.bounded(2) ? "C" : "D", amount);
        }
        fill << entry(3001, nullptr, "D", -5.5)
             << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC) VALUES (3002, '2021-06-01', 'C')")
             << QStringLiteral("COMMIT");
        book.sql(fill);
        BookData &data = book.open();
        RunningBalance balance(data.ledger);
        balance.recomputeAll();
        QVERIFY(everyBalanceIsTheWalks(book));

        // nothing changed: nothing is written
        qint64 before = changesOf(data);
        balance.recomputeAll();
        QCOMPARE(changesOf(data), before);

        // an amount of the last month: only that entry and the ones after it change
        const QString late = book.value("SELECT Flx_Data FROM Fluxo WHERE Flx_Data >= '2025-05-01' ORDER BY Flx_Data LIMIT 1");
        const int after = book.value(QStringLiteral("SELECT count(*) FROM Fluxo WHERE Flx_Data >= '%1'").arg(late)).toInt();
        book.sql({QStringLiteral("UPDATE Fluxo SET Flx_Valor = Flx_Valor + 0.1 WHERE Flx_Data = '%1'").arg(late)});
        before = changesOf(data);
        balance.recomputeFrom(late);
        QVERIFY(everyBalanceIsTheWalks(book));
        QVERIFY(changesOf(data) - before <= after);
        QVERIFY(changesOf(data) - before > 0);

        // an entry moved to an earlier day, from the earlier of its two days on
        book.sql({QStringLiteral("UPDATE Fluxo SET Flx_Data = '2020-02-02', Flx_Valor = 77.7 WHERE Flx_Codigo = 1500")});
        balance.recomputeFrom(QStringLiteral("2020-02-02"));
        QVERIFY(everyBalanceIsTheWalks(book));

        // a deleted entry, from its day on
        const QString day = book.value("SELECT Flx_Data FROM Fluxo WHERE Flx_Codigo = 42");
        book.sql({QStringLiteral("DELETE FROM Fluxo WHERE Flx_Codigo = 42")});
        balance.recomputeFrom(day);
        QVERIFY(everyBalanceIsTheWalks(book));

        // the oldest entry changed: every balance after it moves
        book.sql({QStringLiteral("UPDATE Fluxo SET Flx_Valor = 1e6 WHERE Flx_Data IS NULL")});
        balance.recomputeFrom(QString());
        QVERIFY(everyBalanceIsTheWalks(book));
        QVERIFY(!bookData->connection.inTransaction());
    }

    void entriesNeverPassedBeforeAreTakenIn()
    {
        TestBook book;
        book.sql({entry(1, "2026-03-01", "C", 100), entry(2, "2026-03-02", "D", -30), entry(3, "2026-03-09", "D", -5)});
        BookData &data = book.open();
        RunningBalance balance(data.ledger);
        balance.recomputeFrom(QStringLiteral("2026-03-09")); // the entries before it have no balance yet
        QCOMPARE(balancesAndWalk(book), (QStringList{"100=100", "70=70", "65=65"}));
    }

    void knowsWhenNothingWasWrittenSinceItsLastPass()
    {
        TestBook book;
        book.sql({entry(1, "2026-03-01", "C", 100)});
        BookData &data = book.open();
        RunningBalance balance(data.ledger);
        QVERIFY(!balance.unchangedSinceLastPass()); // no pass yet
        balance.recomputeAll();
        QVERIFY(balance.unchangedSinceLastPass());
        QVERIFY(balance.unchangedSinceLastPass());

        data.ledger.edit(); // this program writes
        data.ledger.amount->setAsFloat(50);
        data.ledger.post();
        QVERIFY(!balance.unchangedSinceLastPass());
        balance.recomputeAll();
        QVERIFY(balance.unchangedSinceLastPass());

        book.sql({entry(2, "2026-03-02", "D", -1)}); // another program writes
        QVERIFY(!balance.unchangedSinceLastPass());
    }

    void anEmptyLedgerIsLeftAlone()
    {
        TestBook book;
        BookData &data = book.open();
        RunningBalance balance(data.ledger);
        balance.recomputeAll();
        balance.recomputeFrom(QStringLiteral("2026-01-01"));
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
        QVERIFY(!data.connection.inTransaction());
    }
};

QTEST_MAIN(TestRunningBalance)
#include "test_running_balance.moc"
