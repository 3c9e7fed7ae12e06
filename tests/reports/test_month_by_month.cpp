// The month-by-month figures, against the fixture's own arithmetic: entries on month ends, a
// transfer, an entry of an account deleted since, an expense that holds a transaction code without
// being a transfer, and entries of the year before; and the same through "tillbook report monthly".
#include "Command.h"
#include "TestBook.h"
#include "core/MonthByMonth.h"

#include <QFile>

namespace {
struct Entry {
    const char *due;
    qint64 account; // 1 Mortgage, 2 Grocery (payable), 7 Salary, 9 Interest Income (receivable)
    qint64 cents;
    bool transfer = false; // a side of a transfer, on a transfer account
    bool coded = false;    // a transaction code on an account of its own: another program's, no transfer
};
const QList<Entry> kEntries{
    {"2026-01-31", 1, -95000},        {"2026-02-15", 7, 240000},       {"2026-03-31", 9, 1000},
    {"2026-12-31", 2, -3000},         {"2027-01-01", 2, -4567},        {"2027-01-31", 2, -1234},
    {"2027-01-31", 1, -100000},       {"2027-02-01", 1, -100000},      {"2027-02-28", 7, 250000},
    {"2027-02-10", 20, -50000, true}, {"2027-02-10", 21, 50000, true}, {"2027-03-15", 2, -777, false, true},
    {"2027-03-31", 1, -100000},       {"2027-03-31", 99, -2500},       {"2027-04-01", 2, -1}};

// The first day of the month of a stored date.
QDate monthOf(const char *due)
{
    const QDate day = QDate::fromString(QString::fromLatin1(due), Qt::ISODate);
    return QDate(day.year(), day.month(), 1);
}
}

class TestMonthByMonth : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        QStringList statements{QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR, Acc_Sistema) VALUES "
                                              "(20, 'Transfer out', 'D', 'P', 'T'), (21, 'Transfer in', 'C', 'R', 'T')")};
        qint64 code = 0;
        for (const Entry &e : kEntries) {
            ++code;
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_AccCodigo, Flx_AccName, Flx_DC, Flx_Data, "
                                         "Flx_Valor, Flx_CodTransacao) VALUES (%1, %2, %3, %4, '%5', %6, %7)")
                              .arg(code)
                              .arg(e.account)
                              .arg(e.account == 99 ? QStringLiteral("'Old rent'") : QStringLiteral("'stale name'"))
                              .arg(e.cents < 0 ? QStringLiteral("'D'") : QStringLiteral("'C'"))
                              .arg(QString::fromLatin1(e.due))
                              .arg(double(e.cents) / 100.0)
                              .arg(e.transfer || e.coded ? QString::number(code) : QStringLiteral("NULL"));
        }
        book->sql(statements);
        book->open();
    }
    void cleanup() { book.reset(); }

    // Each account's months, total and year before, and the totals, summed here from the fixture;
    // the accounts in their order: expenses, then income, by name.
    void figuresAreTheFixturesSums_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("a quarter, from days within its months")
            << QDate(2027, 1, 15) << QDate(2027, 3, 10)
            << QStringList{"Grocery", "Mortgage", "Old rent", "Interest Income", "Salary"};
        QTest::newRow("fifteen months: the year before within the range")
            << QDate(2026, 1, 1) << QDate(2027, 3, 31)
            << QStringList{"Grocery", "Mortgage", "Old rent", "Interest Income", "Salary"};
        QTest::newRow("one month") << QDate(2027, 2, 1) << QDate(2027, 2, 28) << QStringList{"Mortgage", "Salary"};
        QTest::newRow("no entry") << QDate(2030, 5, 1) << QDate(2030, 6, 30) << QStringList{};
    }
    void figuresAreTheFixturesSums()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, accounts);
        const MonthByMonth report = MonthByMonth::of(bookData->connection, from, to);
        const QDate first(from.year(), from.month(), 1);
        const QDate last = QDate(to.year(), to.month(), 1);
        QCOMPARE(report.from, first);
        QCOMPARE(report.to, last.addMonths(1).addDays(-1));
        QCOMPARE(report.months.size(), (last.year() - first.year()) * 12 + last.month() - first.month() + 1);

        QStringList names;
        for (const MonthByMonthRow &row : report.rows)
            names << row.account;
        QCOMPARE(names, accounts);
        qint64 total = 0, yearBefore = 0, entries = 0;
        QList<qint64> monthTotals(report.months.size());
        for (const MonthByMonthRow &row : report.rows) {
            qint64 rowTotal = 0, rowYearBefore = 0;
            for (qsizetype m = 0; m < report.months.size(); ++m) {
                qint64 month = 0;
                for (const Entry &e : kEntries)
                    if (!e.transfer && e.account == row.accountCode && monthOf(e.due) == report.months[m])
                        month += e.cents;
                QCOMPARE(row.months[m].cents(), month);
                rowTotal += month;
                monthTotals[m] += month;
            }
            for (const Entry &e : kEntries)
                if (!e.transfer && e.account == row.accountCode && report.months.contains(monthOf(e.due).addYears(1)))
                    rowYearBefore += e.cents;
            QCOMPARE(row.total.cents(), rowTotal);
            QCOMPARE(row.yearBefore.cents(), rowYearBefore);
            total += rowTotal;
            yearBefore += rowYearBefore;
        }
        for (const Entry &e : kEntries)
            if (!e.transfer && report.months.contains(monthOf(e.due)))
                ++entries;
        for (qsizetype m = 0; m < report.months.size(); ++m)
            QCOMPARE(report.monthTotals[m].cents(), monthTotals[m]);
        QCOMPARE(report.total.cents(), total);
        QCOMPARE(report.yearBefore.cents(), yearBefore);
        QCOMPARE(report.entries, entries);
    }

    // The figures are whole cents, whatever binary leftover the stored doubles carry, and an
    // account's kind is the account's own, not the entries' stale copy of it.
    void centsAndKindsAreTheAccounts()
    {
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_AccCodigo, Flx_DC, Flx_Data, Flx_Valor) VALUES "
                                  "(100, 8, 'D', '2029-01-05', 0.1), (101, 8, 'D', '2029-01-06', 0.2)")});
        const MonthByMonth report = MonthByMonth::of(bookData->connection, QDate(2029, 1, 1), QDate(2029, 1, 31));
        QCOMPARE(report.rows.size(), 1);
        QCOMPARE(report.rows[0].account, QStringLiteral("Sales"));
        QCOMPARE(report.rows[0].kind, AccountKind::Receivable);
        QCOMPARE(report.rows[0].months[0].cents(), 30);
    }

    // The command's CSV of the fixture's first quarter: a column a month, the accounts as the
    // report orders them, amounts as the ledger stores them, and the totals.
    void theCommandWritesTheMonthsAsCsv()
    {
        book->close();
        const QString file = book->folder() + QStringLiteral("/quarter.csv");
        const CommandRun run = runTillbook({"report", "monthly", "--from", "01/15/2027", "--to", "03/10/2027", "--csv", file});
        QCOMPARE(run.exitCode, 0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), QStringLiteral("Account,01/2027,02/2027,03/2027,Total\n"
                                                                      "Grocery,-58.01,0.00,-7.77,-65.78\n"
                                                                      "Mortgage,-1000.00,-1000.00,-1000.00,-3000.00\n"
                                                                      "Old rent,0.00,0.00,-25.00,-25.00\n"
                                                                      "Interest Income,0.00,0.00,0.00,0.00\n"
                                                                      "Salary,0.00,2500.00,0.00,2500.00\n"
                                                                      "Total,-1058.01,1500.00,-1032.77,-590.78\n"));
    }

    // 1 when no entry falls in the months (the file holds the header and the totals), 2 naming
    // the option on a bad argument, and nothing written then.
    void theCommandsExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("written");
        QTest::newRow("no entry") << QStringList{"--from", "05/01/2030", "--to", "06/30/2030"} << 1 << QString()
                                  << QStringLiteral("Account,05/2030,06/2030,Total\nTotal,0.00,0.00,0.00\n");
        QTest::newRow("no --to") << QStringList{"--from", "05/01/2030"} << 2 << QStringLiteral("--to") << QString();
        QTest::newRow("a bad date") << QStringList{"--from", "13/01/2027", "--to", "03/31/2027"} << 2 << QStringLiteral("--from")
                                    << QString();
        QTest::newRow("--to before --from") << QStringList{"--from", "03/01/2027", "--to", "01/31/2027"} << 2
                                            << QStringLiteral("is before --from") << QString();
        QTest::newRow("an option of another report")
            << QStringList{"--from", "01/01/2027", "--to", "03/31/2027", "--account", "Grocery"} << 2
            << QStringLiteral("takes no --account") << QString();
    }
    void theCommandsExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(QString, written);
        book->close();
        const QString file = book->folder() + QStringLiteral("/months.csv");
        const CommandRun run = runTillbook(QStringList{"report", "monthly"} + arguments + QStringList{"--csv", file});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(said), qPrintable(run.errors));
        QFile out(file);
        QCOMPARE(out.exists(), !written.isEmpty());
        if (out.open(QIODevice::ReadOnly))
            QCOMPARE(QString::fromUtf8(out.readAll()), written);
    }
};

QTEST_GUILESS_MAIN(TestMonthByMonth)
#include "test_month_by_month.moc"
