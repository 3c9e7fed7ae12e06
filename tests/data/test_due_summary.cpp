// What is overdue and due soon, and the balance today: against the fixture's own arithmetic, and
// through "tillbook due".
#include "Command.h"
#include "TestBook.h"
#include "core/DueSummary.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/RunningBalance.h"
#include "core/Schema.h"
#include "core/Table.h"
#include "core/Transfers.h"

#include <QMap>
#include <sqlite3.h>
#include <numeric>

namespace {
// A payable and a receivable due on each day from today: unpaid unless paid is set.
struct Fixture {
    // Counted from today: negative is in the past, 0 is today itself. The rows move with the
    // calendar, so the tests hold on whatever day they run.
    int days;
    bool paid;
};
// The days sit on both sides of each limit tested: -1 and 0 for overdue, 6 and 7 for the next
// seven days, 29 and 31 for a thirty-day range. Keep them in ascending order: entries() returns
// them in this order, and the expected codes rely on it being earliest first.
const QList<Fixture> kFixture{{-40, false}, {-3, true}, {-1, false}, {0, false},
                              {6, false},   {7, false}, {29, false}, {31, false}};

// Entries of the money accounts, beside the fixture's.
struct MoneyAccountEntry {
    int days;
    QString number; // of its money account: "999" names none
    qint64 cents;
};
const QList<MoneyAccountEntry> kMoneyAccountEntries{
    {-2, "222", -4550}, {10, "222", -999}, {0, "333", 1234}, {-5, "999", 777}, {-1, "", -100}};

qint64 centsOf(int i, bool payable)
{
    // Money out is negative and money in positive, as in the ledger's amount column. For i = 2 the
    // payable is -1202 cents, the -12.02 looked for in the CSV, and the receivable is 574.
    return payable ? -(1000 + i * 101) : 500 + i * 37; // distinct, so that a wrong sum shows
}

CommandRun due(const QStringList &arguments)
{
    return runTillbook(QStringList{"due"} + arguments);
}
}

class TestDueSummary : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    // Read once when the test object is built, so the rows inserted and the windows expected are
    // measured from the same day.
    QDate today = QDate::currentDate();

    QDate dueOf(int i) const { return today.addDays(kFixture[i].days); }

    // What the fixture holds between two days (until excluded), unpaid only or all.
    QList<std::pair<int, bool>> entries(const QDate &from, const QDate &until, bool unpaidOnly) const
    {
        // An invalid from means no lower bound, which is how the overdue window is asked for.
        // Payables come first, then receivables, each in fixture order. Up to today and unpaid
        // only, this gives days -40 and -1 on each side, four pairs, as the one at -3 is paid.
        QList<std::pair<int, bool>> found;
        for (const bool payable : {true, false})
            for (int i = 0; i < kFixture.size(); ++i)
                if ((!from.isValid() || dueOf(i) >= from) && dueOf(i) < until && !(unpaidOnly && kFixture[i].paid))
                    found.append({i, payable});
        return found;
    }
    // Without a side given, both are added and the result is the net, since payables are negative.
    // With a side it is that side's total: the overdue payables make -1000 - 1202 = -2202.
    static qint64 sum(const QList<std::pair<int, bool>> &list, std::optional<bool> payable = {})
    {
        qint64 total = 0;
        for (const auto &[i, isPayable] : list)
            if (!payable || *payable == isPayable)
                total += centsOf(i, isPayable);
        return total;
    }

    // Three open money accounts and a closed one beside the fixture's entries (all in the first
    // account), entries of their own, one naming no account, and two transfers on that day.
    QList<MoneyAccount> addMoneyAccounts(BookData &data, const QDate &transfersOn)
    {
        QStringList statements{
            QStringLiteral("UPDATE Savings SET Sav_SavingsAmount = 10.5"),
            QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) VALUES "
                           "(2, 'Savings', '222', 1000.0), (3, 'Cash', '333', 50.25), (4, 'Old card', '444', 0)"),
            QStringLiteral("INSERT INTO tillbook_money_accounts VALUES (2, 'Savings', 0), (3, 'Cash', 0), (4, 'Card', 1)")};
        for (qsizetype i = 0; i < kMoneyAccountEntries.size(); ++i)
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor, Flx_SavingsAccNr) "
                                         "VALUES (%1, '%2', %3, '%4')")
                              .arg(100 + i)
                              .arg(today.addDays(kMoneyAccountEntries[i].days).toString(Qt::ISODate))
                              .arg(double(kMoneyAccountEntries[i].cents) / 100.0)
                              .arg(kMoneyAccountEntries[i].number);
        book->sql(statements);
        const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
        Transfers::make(data.connection, {accounts[0], accounts[1], transfersOn, Money::fromCents(30000), {}});
        Transfers::make(data.connection, {accounts[1], accounts[2], transfersOn, Money::fromCents(2500), {}});
        return accounts;
    }

private slots:
    // Codes run 1, 2, 3 and on, payable before receivable on each day, so day i has the codes 2i +
    // 1 and 2i + 2. The figures test works codes back from that, and the CSV test changes code 5,
    // the payable of i = 2. Changing the order of the two loops breaks both.
    void init()
    {
        book = std::make_unique<TestBook>();
        // One transaction around all the inserts spares SQLite a commit for each.
        QStringList statements{QStringLiteral("BEGIN")};
        int code = 0;
        for (int i = 0; i < kFixture.size(); ++i)
            for (const bool payable : {true, false}) {
                const double amount = double(centsOf(i, payable)) / 100.0;
                // Each arg() fills the lowest marker still left, in all its places, so the calls
                // must stay in marker order. The four texts go in one call, which fills %3 to %6
                // together. %7 is the amount, written to the signed column and to the debit or
                // credit column alike.
                statements << QStringLiteral(
                                  "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Mes, Flx_DC, Flx_Valor, "
                                  "%1, Flx_Destinatario, Flx_AccName) VALUES (%2, '%3', %4, '%5', '%6', %7, %7, "
                                  "'Vendor %2', '%8')")
                                  .arg(payable ? "Flx_Debito" : "Flx_Credito")
                                  .arg(++code)
                                  .arg(dueOf(i).toString(Qt::ISODate),
                                       kFixture[i].paid ? QStringLiteral("'%1'").arg(today.toString(Qt::ISODate)) : "NULL",
                                       dueOf(i).toString("MM"), payable ? "D" : "C")
                                  .arg(amount)
                                  .arg(payable ? "Grocery" : "Salary");
            }
        statements << QStringLiteral("COMMIT");
        book->sql(statements);
    }
    // Runs after a failed row too, so a book is not carried over into the next one.
    void cleanup() { book.reset(); }

    // Every figure, against the fixture's own sums; the lists hold the entries earliest first,
    // as many as asked for, while their counts and totals are of them all.
    void theFiguresAreThoseOfTheEntries_data()
    {
        // 30 leaves the entry of day 31 out and 31 takes it in. 5 is under a week, so the entries
        // of days 6 and 7 drop out and there is no third list. 0 still lists what is due today.
        // With one line shown, lists are cut short while their counts and totals must not be.
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("shown");
        QTest::newRow("30 days") << 30 << 10;
        QTest::newRow("a line a side") << 30 << 1;
        QTest::newRow("31 days") << 31 << 10;
        QTest::newRow("5 days") << 5 << 10;
        QTest::newRow("today only") << 0 << 10;
    }
    void theFiguresAreThoseOfTheEntries()
    {
        QFETCH(int, days);
        QFETCH(int, shown);
        BookData &data = book->open();
        // The fixture's INSERT sets no running balance, so it is worked out here before the
        // summary is asked for one.
        RunningBalance(data.ledger).recomputeAll();
        const DueSummary summary = DueSummary::of(data.ledger, today, days, shown);

        QVERIFY(summary.balance.has_value());
        // Paid and unpaid entries both count up to the end of today, hence tomorrow as the
        // excluded end. Days -40, -3, -1 and 0 give -4606 out and 2222 in, a balance of -2384
        // cents.
        QCOMPARE(summary.balance->cents(), sum(entries({}, today.addDays(1), false)));
        const QDate month(today.year(), today.month(), 1);
        // A month goes by due date, whether paid or not, and ends before the first of the next.
        // Which entries fall in it depends on the day of the run, so the sums are worked out
        // rather than written down.
        const auto monthly = [&](const QDate &from) { return entries(from, from.addMonths(1), false); };
        QCOMPARE(summary.inThisMonth.cents(), sum(monthly(month), false));
        QCOMPARE(summary.outThisMonth.cents(), sum(monthly(month), true));
        QCOMPARE(summary.inLastMonth.cents(), sum(monthly(month.addMonths(-1)), false));
        QCOMPARE(summary.outLastMonth.cents(), sum(monthly(month.addMonths(-1)), true));

        // The second list covers today and up to seven days after, the end excluded, hence the +
        // 1. For 30 days the windows are before today, days 0 to 7, and days 8 to 30; for 5 days
        // they are before today and days 0 to 5.
        const int soon = std::min(days, 7);
        QList<std::pair<QDate, QDate>> windows{{QDate(), today}, {today, today.addDays(soon + 1)}};
        if (days > 7)
            windows.append({today.addDays(8), today.addDays(days + 1)});
        QCOMPARE(summary.lists.size(), windows.size());
        QCOMPARE(summary.anyOverdue(), true);
        for (int l = 0; l < windows.size(); ++l) {
            const DueList &list = summary.lists[l];
            const auto expected = entries(windows[l].first, windows[l].second, true);
            for (const bool payable : {true, false}) {
                const QList<DueEntry> &lines = payable ? list.toPay : list.toReceive;
                QList<qint64> codes, wanted;
                for (const DueEntry &e : lines) {
                    codes << e.code;
                    QCOMPARE(e.vendor, QStringLiteral("Vendor %1").arg(e.code));
                }
                // The expected lines are the first of that side, as many as are shown. For one
                // line a side, the overdue payables give code 1 alone, although the count is 2 and
                // the total -2202.
                for (const auto &[i, isPayable] : expected)
                    if (isPayable == payable && wanted.size() < shown)
                        wanted << 2 * i + (payable ? 1 : 2);
                QCOMPARE(codes, wanted);
                QCOMPARE(payable ? list.payCount : list.receiveCount,
                         std::count_if(expected.begin(), expected.end(), [&](const auto &e) { return e.second == payable; }));
                // Summed over all the entries expected in the window, not over the lines listed.
                QCOMPARE((payable ? list.payTotal : list.receiveTotal).cents(), sum(expected, payable));
            }
        }
    }

    // Each money account's balance today is its opening balance and its entries due by today,
    // transfers among them, and their total is what all hold; a closed account with nothing in it
    // is left out, and an entry naming no account belongs to the first.
    void eachMoneyAccountHasItsBalance_data()
    {
        QTest::addColumn<int>("transferDays"); // the transfers' day, from today
        QTest::newRow("transfers today") << 0;
        QTest::newRow("transfers tomorrow") << 1;
    }
    void eachMoneyAccountHasItsBalance()
    {
        QFETCH(int, transferDays);
        BookData &data = book->open(); // the first money account is made here, as in every book
        const QList<MoneyAccount> accounts = addMoneyAccounts(data, today.addDays(transferDays));
        QCOMPARE(accounts.size(), 4);
        const DueSummary summary = DueSummary::of(data.ledger, today);

        // what each account holds by the end of today, by the fixture's own arithmetic
        const qint64 moved = transferDays <= 0 ? 1 : 0;
        const QString first = accounts[0].name;
        qint64 entriesByToday = sum(entries({}, today.addDays(1), false));
        QMap<QString, qint64> expected{{first, 1050 + entriesByToday - moved * 30000},
                                       {"Savings", 100000 + moved * (30000 - 2500)},
                                       {"Cash", 5025 + moved * 2500}};
        for (const MoneyAccountEntry &e : kMoneyAccountEntries)
            if (e.days <= 0) {
                expected[e.number == "222" ? "Savings" : e.number == "333" ? "Cash" : first] += e.cents;
                entriesByToday += e.cents;
            }
        QMap<QString, qint64> shown;
        QStringList order;
        for (const MoneyAccountBalance &b : summary.accounts) {
            order << b.account.name;
            shown[b.account.name] = b.balance.cents();
        }
        QCOMPARE(order, (QStringList{first, "Savings", "Cash"}));
        QCOMPARE(shown, expected);
        QCOMPARE(summary.total.cents(), std::accumulate(expected.begin(), expected.end(), qint64(0)));
        QVERIFY(summary.balance.has_value());
        QCOMPARE(summary.balance->cents(), entriesByToday); // the ledger's running balance: no opening in it
    }

    // A transfer moves money between the money accounts: it is neither money in nor money out,
    // this month or the last.
    void aTransferIsNeitherMoneyInNorOut_data()
    {
        QTest::addColumn<QDate>("transfersOn");
        QTest::newRow("this month") << today;
        QTest::newRow("last month") << QDate(today.year(), today.month(), 1).addMonths(-1);
    }
    void aTransferIsNeitherMoneyInNorOut()
    {
        QFETCH(QDate, transfersOn);
        BookData &data = book->open();
        addMoneyAccounts(data, transfersOn);
        const DueSummary summary = DueSummary::of(data.ledger, today);
        const QDate month(today.year(), today.month(), 1);
        for (const QDate &from : {month, month.addMonths(-1)}) {
            const auto within = entries(from, from.addMonths(1), false);
            qint64 in = sum(within, false), out = sum(within, true);
            for (const MoneyAccountEntry &e : kMoneyAccountEntries)
                if (const QDate due = today.addDays(e.days); due >= from && due < from.addMonths(1))
                    (e.cents > 0 ? in : out) += e.cents;
            QCOMPARE((from == month ? summary.inThisMonth : summary.inLastMonth).cents(), in);
            QCOMPARE((from == month ? summary.outThisMonth : summary.outLastMonth).cents(), out);
        }
    }

    // The money accounts' balances are summed from the program's own index alone, each amount's
    // cents read from it rather than worked out again: a million entries in a fraction of the time.
    void theBalancesAreReadFromTheIndexAlone()
    {
        BookData &data = book->open();
        QStringList statements;
        const auto keep = [](unsigned, void *context, void *statement, void *) {
            char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
            static_cast<QStringList *>(context)->append(QString::fromUtf8(sql));
            sqlite3_free(sql);
            return 0;
        };
        sqlite3_trace_v2(data.connection.handle(), SQLITE_TRACE_STMT, keep, &statements);
        MoneyAccounts::balancesOn(data.connection, today);
        sqlite3_trace_v2(data.connection.handle(), 0, nullptr, nullptr);
        const QStringList sums = statements.filter(QStringLiteral("FROM Fluxo"));
        QCOMPARE(sums.size(), 1);
        const QStringList plan = book->rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sums.first());
        QVERIFY2(plan.join(' ').contains(QStringLiteral("USING INDEX tillbook_money_Fluxo")), qPrintable(plan.join('\n')));
        QVERIFY2(!plan.join(' ').contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan.join('\n')));
        const QString program = book->rows(QStringLiteral("EXPLAIN ") + sums.first()).join('\n');
        QVERIFY2(!program.contains(QStringLiteral("round(")), qPrintable(program));
    }

    // Amounts another program stored as text, or left empty, count as the ledger reads them.
    void amountsStoredAsTextAreCounted()
    {
        const QString yesterday = today.addDays(-1).toString(Qt::ISODate);
        BookData &data = book->open();
        // Taken before the insert, so only the four new rows make the difference. They carry no
        // debit or credit letter: the sign of the amount decides the side.
        const DueList before = DueSummary::of(data.ledger, today).lists[0];
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Valor) VALUES "
                                  "(101, '%1', '', '-1,234.50'), (102, '%1', NULL, ' 12.5 '), (103, '%1', NULL, NULL), "
                                  "(104, '%1', NULL, '')")
                       .arg(yesterday)});
        const DueList after = DueSummary::of(data.ledger, today).lists[0];
        // Of the four, 101 adds -123450 to pay, its empty paid date counting as unpaid, and 102
        // adds 1250 to receive. 103 and 104 have no amount and must raise neither count.
        QCOMPARE(after.payCount, before.payCount + 1);
        QCOMPARE(after.payTotal.cents(), before.payTotal.cents() - 123450);
        QCOMPARE(after.receiveCount, before.receiveCount + 1);
        QCOMPARE(after.receiveTotal.cents(), before.receiveTotal.cents() + 1250);
    }

    // The command prints the same lists and says by its exit code whether anything is overdue,
    // also while the book is open in the program.
    void theCommandSaysWhatIsDue_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("allPaid"); // nothing overdue
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // The exit code is 1 when something is overdue, 0 when nothing is, and 2 when the command
        // was given wrongly or its file could not be written. The 3 to pay in 7 days are those of
        // days 0, 6 and 7.
        QTest::newRow("overdue") << QStringList{} << false << 1 << "Overdue: 2 to pay";
        QTest::newRow("nothing overdue") << QStringList{} << true << 0 << "Overdue: 0 to pay, 0.00; 0 to receive, 0.00";
        QTest::newRow("7 days") << QStringList{"--days", "7"} << false << 1 << "Due in the next 7 days: 3 to pay";
        QTest::newRow("days not a number") << QStringList{"--days", "soon"} << false << 2 << "--days takes a number";
        QTest::newRow("too many days") << QStringList{"--days", "367"} << false << 2 << "--days takes a number";
        QTest::newRow("an extra word") << QStringList{"now"} << false << 2 << "unexpected argument 'now'";
        QTest::newRow("an unknown option") << QStringList{"--weeks", "2"} << false << 2 << "Unknown option";
        QTest::newRow("a CSV nowhere") << QStringList{"--csv", "/nonexistent/due.csv"} << false << 2 << "cannot be written";
    }
    void theCommandSaysWhatIsDue()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, allPaid);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // ISO dates sort as text in date order, so this pays all that is before today. Entries due
        // today stay unpaid and must not count as overdue.
        if (allPaid)
            book->sql(
                {QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '%1' WHERE Flx_Data < '%1'").arg(today.toString(Qt::ISODate))});
        book->open(); // the program has the book open
        const CommandRun run = due(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.output.contains(says), qPrintable(run.output));
    }

    void theCommandWritesEveryLineAsCsv()
    {
        // A comma and quotes in the name force the CSV field to be quoted, with each inner quote
        // doubled.
        QStringList statements{QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'Smith, \"Jo\"' WHERE Flx_Codigo = 5")};
        // Codes from 100 keep clear of the fixture's 1 to 16.
        for (int code = 100; code < 111; ++code) // eleven more overdue payables: 13 in all
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_Valor) VALUES (%1, '%2', 'D', -1)")
                              .arg(code)
                              .arg(today.addDays(-2).toString(Qt::ISODate));
        book->sql(statements);
        const QString file = book->folder() + QStringLiteral("/due.csv");
        const CommandRun run = due({"--csv", file, "--days", "30"});
        QCOMPARE(run.exitCode, 1);
        // the terminal shows ten lines a side: 10 of 13 to pay and 2 to receive overdue
        QVERIFY2(run.output.contains(QStringLiteral("Overdue: 13 to pay")) && run.output.contains(QStringLiteral("and 3 more")),
                 qPrintable(run.output));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("List,Due Date,Vendor,Account,Invoice/Doc #,Amount"));
        // two overdue a side (40 days and yesterday) and the eleven; today, 6 and 7 days; 29 days
        QCOMPARE(lines.size(), 1 + 2 * (2 + 3 + 1) + 11);
        // The field left empty is the invoice number, which the fixture does not set.
        QVERIFY2(lines.contains(
                     QStringLiteral("Overdue,%1,\"Smith, \"\"Jo\"\"\",Grocery,,-12.02").arg(dueOf(2).toString("MM/dd/yyyy"))),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

// The include below it is needed because a class with Q_OBJECT defined in a .cpp file has its moc
// code compiled in the same file.
QTEST_MAIN(TestDueSummary)
#include "test_due_summary.moc"
