// The terminal commands over a book of three money accounts with opening balances and a transfer:
// tillbook balances, the cash-flow report of one money account, and an import into one. Every
// figure expected is summed here from the fixture's own list, not read from the program.
#include "Command.h"
#include "TestBook.h"

#include "core/MoneyAccounts.h"
#include "core/RunningBalance.h"
#include "core/Transfers.h"
#include "print/Report.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
struct Account {
    const char *name, *number;
    qint64 openingCents;
};
// the first is the book's first money account, which takes the entries of a number it does not know
const Account kAccounts[] = {{"Checking", "111", 100000}, {"Savings", "222", 50050}, {"Cash, petty", "333", 2000}};

struct Entry {
    const char *due; // nullptr: an entry without a due date, counted before every dated one
    const char *number;
    qint64 cents;
    const char *vendor;
    const char *paid = nullptr;
};
const Entry kEntries[] = {
    {"2026-02-10", "111", -10000, "Rent"},  {"2026-02-20", "222", 2500, "Interest"}, {"2026-03-02", "111", -4550, "Grocery"},
    {"2026-03-05", "222", 5000, "Deposit"}, {"2026-03-09", "333", -525, "Coffee"},   {"2026-03-12", "999", -1000, "Fee"},
    {"2026-04-02", "111", 20000, "Salary"}, {nullptr, "333", 200, "Found"},
};
// the transfer the program makes from Checking to Savings: money out of one, into the other
const char kTransferDay[] = "2026-03-15";
constexpr qint64 kTransferCents = 30000;

// The number of the money account an entry of that number belongs to.
QString accountOf(const QString &number)
{
    for (const Account &a : kAccounts)
        if (number == QLatin1String(a.number))
            return number;
    return QString::fromLatin1(kAccounts[0].number);
}

// Every entry of the fixture as the ledger holds it, the transfer's two sides among them, in
// ledger order (no due date first).
QList<Entry> ledger()
{
    QList<Entry> all(std::begin(kEntries), std::end(kEntries));
    // the ledger puts a day's money in before its money out
    all << Entry{kTransferDay, "222", kTransferCents, "From Checking", kTransferDay}
        << Entry{kTransferDay, "111", -kTransferCents, "To Savings", kTransferDay};
    std::stable_sort(all.begin(), all.end(), [](const Entry &a, const Entry &b) {
        return QString::fromLatin1(a.due ? a.due : "") < QString::fromLatin1(b.due ? b.due : "");
    });
    return all;
}

// The balance of the account of that number (all accounts: an empty number) at the end of day
// (an invalid day: every entry), summed from the fixture.
qint64 balanceOf(const QString &number, const QDate &day)
{
    qint64 cents = 0;
    for (const Account &a : kAccounts)
        if (number.isEmpty() || number == QLatin1String(a.number))
            cents += a.openingCents;
    for (const Entry &e : ledger())
        if ((number.isEmpty() || accountOf(QString::fromLatin1(e.number)) == number)
            && (!e.due || !day.isValid() || QDate::fromString(QString::fromLatin1(e.due), Qt::ISODate) <= day))
            cents += e.cents;
    return cents;
}

QString plain(qint64 cents)
{
    return Money::fromCents(cents).plainText();
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no file>");
}
}

class TestMoneyAccountCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    QString file(const char *name) const { return book->folder() + QLatin1Char('/') + QLatin1String(name); }
    int entryCount() { return book->value(QStringLiteral("SELECT count(*) FROM Fluxo")).toInt(); }
    // A CSV statement of these lines beside the book.
    QString statement(const QByteArray &lines)
    {
        const QString path = file("statement.csv");
        QFile csv(path);
        if (!csv.open(QIODevice::WriteOnly) || csv.write("Date,Payee,Amount\n" + lines) < 0)
            qFatal("the statement cannot be written");
        return path;
    }

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        QStringList fixture{
            QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 100"),
            QStringLiteral("UPDATE Savings SET Sav_SavingsAccName = 'Checking', Sav_SavingsAccNr = '111', "
                           "Sav_SavingsAmount = 1000.00"),
            QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                           "VALUES (1001, 'Savings', '222', 500.50), (1002, 'Cash, petty', '333', 20.00)")};
        int code = 0;
        for (const Entry &e : kEntries)
            fixture << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor, %6, Flx_SavingsAccNr, "
                                      "Flx_Destinatario) VALUES (%1, %2, %3, %3, '%4', '%5')")
                           .arg(++code)
                           .arg(e.due ? QStringLiteral("'%1'").arg(QLatin1String(e.due)) : QStringLiteral("NULL"))
                           .arg(e.cents / 100.0)
                           .arg(QLatin1String(e.number), QLatin1String(e.vendor),
                                e.cents < 0 ? QStringLiteral("Flx_Debito") : QStringLiteral("Flx_Credito"));
        book->sql(fixture);
        BookData &data = book->open();
        QVERIFY2(book->openError().isEmpty(), qPrintable(book->openError()));
        const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
        QCOMPARE(accounts.size(), 3);
        Transfers::make(data.connection,
                        Transfer{accounts[0], accounts[1], QDate::fromString(QLatin1String(kTransferDay), Qt::ISODate),
                                 Money::fromCents(kTransferCents), QString()});
        RunningBalance(data.ledger).recomputeAll();
        book->close();
    }
    void cleanup() { book.reset(); }

    // Each account's balance at the end of the day, then the total, on the terminal and in the CSV.
    void balances_data()
    {
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QDate>("day");
        QTest::newRow("today") << QStringList() << QDate();
        QTest::newRow("the end of March") << QStringList{"--on", "03/31/2026"} << QDate(2026, 3, 31);
        QTest::newRow("the day of the transfer") << QStringList{"--on", "03/15/2026"} << QDate(2026, 3, 15);
        QTest::newRow("before every dated entry") << QStringList{"--on", "01/01/2000"} << QDate(2000, 1, 1);
    }
    void balances()
    {
        QFETCH(QStringList, on);
        QFETCH(QDate, day);
        const QString csv = file("balances.csv");
        const CommandRun run = runTillbook(QStringList{"balances", "--csv", csv} + on);
        QVERIFY2(run.exitCode == 0 && run.errors.isEmpty(), qPrintable(run.output));
        QString expected = QStringLiteral("Money account,Number,Balance\n");
        for (const Account &a : kAccounts) {
            const qint64 cents = balanceOf(QLatin1String(a.number), day);
            expected +=
                QStringLiteral("%1,%2,%3\n").arg(Report::csvField(QLatin1String(a.name)), QLatin1String(a.number), plain(cents));
            const QRegularExpression line(QStringLiteral("\n  %1 +%2 +%3\n")
                                              .arg(QRegularExpression::escape(QLatin1String(a.name)), QLatin1String(a.number),
                                                   QRegularExpression::escape(Money::fromCents(cents).text())));
            QVERIFY2(run.output.contains(line), qPrintable(run.output));
        }
        const qint64 total = balanceOf(QString(), day);
        expected += QStringLiteral("Total,,%1\n").arg(plain(total));
        QCOMPARE(fileText(csv), expected);
        QVERIFY2(run.output.contains(QRegularExpression(
                     QStringLiteral("\n  Total +%1\n").arg(QRegularExpression::escape(Money::fromCents(total).text())))),
                 qPrintable(run.output));
        if (day.isValid())
            QVERIFY2(run.output.startsWith(QStringLiteral("Balances at the end of %1:").arg(day.toString("MM/dd/yyyy"))),
                     qPrintable(run.output));
    }

    void balancesRefuseBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("no date") << QStringList{"--on", "13/45/2026"} << "'13/45/2026' is not a valid date";
        QTest::newRow("a day first date") << QStringList{"--on", "31/03/2026"} << "'31/03/2026' is not a valid date";
        QTest::newRow("--on without its date") << QStringList{"--on"} << "Missing value after '--on'";
        QTest::newRow("--csv without its file") << QStringList{"--csv", ""} << "--csv takes a file";
        QTest::newRow("the book as the CSV") << QStringList{"--csv", "%BOOK%"} << "is the book itself";
        QTest::newRow("a CSV that cannot be written") << QStringList{"--csv", "/nonexistent/b.csv"} << "cannot be written";
        QTest::newRow("an extra word") << QStringList{"today"} << "unexpected argument 'today'";
        QTest::newRow("an unknown option") << QStringList{"--days", "3"} << "Unknown option 'days'";
        QTest::newRow("no book") << QStringList{"%NOBOOK%"} << "There is no book at";
    }
    void balancesRefuseBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const QByteArray before = fileText(book->path()).toUtf8();
        if (arguments.removeAll(QStringLiteral("%NOBOOK%")) > 0)
            QVERIFY(QFile::remove(book->path()));
        arguments.replaceInStrings(QStringLiteral("%BOOK%"), book->path());
        const CommandRun run = runTillbook(QStringList{"balances"} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
        if (QFile::exists(book->path()))
            QCOMPARE(fileText(book->path()).toUtf8(), before);
    }

    // A long name and an IBAN are printed whole, each column as wide as its widest line.
    void longNamesAndNumbersAreShownWhole()
    {
        const QString name = QStringLiteral("Joint checking at the Credit Union of Springfield");
        const QString number = QStringLiteral("DE89 3704 0044 0532 0130 00");
        book->sql({QStringLiteral("UPDATE Savings SET Sav_SavingsAccName = '%1', Sav_SavingsAccNr = '%2' WHERE "
                                  "Sav_SavingsAccNr = '333'")
                       .arg(name, number),
                   QStringLiteral("UPDATE Fluxo SET Flx_SavingsAccNr = '%1' WHERE Flx_SavingsAccNr = '333'").arg(number)});
        const CommandRun run = runTillbook({"balances"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const QString balance = Money::fromCents(balanceOf(QStringLiteral("333"), QDate())).text();
        QVERIFY2(
            run.output.contains(QRegularExpression(QStringLiteral("\n  %1  %2 +%3\n")
                                                       .arg(QRegularExpression::escape(name), QRegularExpression::escape(number),
                                                            QRegularExpression::escape(balance)))),
            qPrintable(run.output));
        // the balances stay one under another
        const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        for (const QString &line : lines)
            QCOMPARE(line.size(), lines.first().size());
    }

    void anUnreadableBookIsSaid()
    {
        QFile garbage(book->path());
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        const CommandRun run = runTillbook({"balances"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(book->path()), qPrintable(run.errors));
    }

    // One money account's entries with that account's balance (its opening balance and its
    // entries before the range counted, as the book keeps it in each entry); every account's, the
    // balance counting every opening balance.
    void cashFlowOfOneMoneyAccount_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("checking, with the entry of an unknown number and the transfer out") << "111";
        QTest::newRow("savings, with the transfer in") << "222";
        QTest::newRow("cash") << "333";
        QTest::newRow("every money account") << "";
    }
    void cashFlowOfOneMoneyAccount()
    {
        QFETCH(QString, number);
        const QString csv = file("cashflow.csv");
        QStringList arguments{"report", "cashflow", "--from", "03/01/2026", "--to", "03/31/2026", "--csv", csv};
        if (!number.isEmpty())
            arguments << QStringLiteral("--money-account") << number;
        const CommandRun run = runTillbook(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));

        QStringList expected;
        qint64 balance = balanceOf(number, QDate(2026, 2, 28));
        for (const Entry &e : ledger()) {
            const QDate due = QDate::fromString(QLatin1String(e.due ? e.due : ""), Qt::ISODate);
            if (!due.isValid() || due < QDate(2026, 3, 1) || due > QDate(2026, 3, 31)
                || (!number.isEmpty() && accountOf(QLatin1String(e.number)) != number))
                continue;
            balance += e.cents;
            // as the report prints them: figures grouped in thousands, quoted when they hold a comma
            expected << QStringList{due.toString("MM/dd/yyyy"),
                                    QLatin1String(e.vendor),
                                    plain(e.cents),
                                    Report::csvField(Money::fromCents(balance).text()),
                                    e.paid ? due.toString("MM/dd/yyyy") : QString(),
                                    QString()}
                            .join(QLatin1Char(','));
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(fileText(csv).split(QLatin1Char('\n')).mid(1, expected.size()), expected);
        // the totals are the range's money out and in, the transfer between accounts no part of them
        qint64 expenses = 0, credits = 0;
        for (const Entry &e : kEntries)
            if (e.due && QLatin1String(e.due).startsWith(QLatin1String("2026-03"))
                && (number.isEmpty() || accountOf(QLatin1String(e.number)) == number))
                (e.cents < 0 ? expenses : credits) += e.cents;
        QCOMPARE(fileText(csv).split(QLatin1Char('\n')).mid(expected.size() + 1, 2),
                 (QStringList{QStringLiteral("Expenses,") + Report::csvField(Money::fromCents(expenses).text()),
                              QStringLiteral("Credits,") + Report::csvField(Money::fromCents(credits).text())}));
        if (!number.isEmpty()) // the balance the book keeps in the account's last entry of the range
            QCOMPARE(
                book->value(QStringLiteral("SELECT Flx_BankBalance FROM Fluxo WHERE Flx_Data <= '2026-03-31' AND %1 "
                                           "ORDER BY Flx_Data DESC, Flx_Codigo DESC LIMIT 1")
                                .arg(number == QLatin1String("111") ? QStringLiteral("Flx_SavingsAccNr NOT IN ('222', '333')")
                                                                    : QStringLiteral("Flx_SavingsAccNr = '%1'").arg(number)))
                    .toDouble(),
                balance / 100.0);
    }

    // A number no money account has is refused, naming the numbers there are, and nothing is
    // written.
    void anUnknownMoneyAccountIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("report") << QStringList{"report", "cashflow",   "--from", "03/01/2026",
                                               "--to",   "03/31/2026", "--csv",  "%OUT%"};
        QTest::newRow("import") << QStringList{"import", "%CSV%", "--debit-account", "Grocery", "--credit-account", "Salary"};
    }
    void anUnknownMoneyAccountIsRefused()
    {
        QFETCH(QStringList, arguments);
        const QString csv = statement("03/20/2026,Corner Grocery,-12.50\n");
        arguments.replaceInStrings(QStringLiteral("%OUT%"), file("out.csv")).replaceInStrings(QStringLiteral("%CSV%"), csv);
        const int before = entryCount();
        const CommandRun run = runTillbook(arguments + QStringList{"--money-account", "999"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(QLatin1String("there is no money account numbered '999'; the book's money accounts are "
                                                   "numbered: 111 (Checking), 222 (Savings), 333 (Cash, petty)")),
                 qPrintable(run.errors));
        QCOMPARE(entryCount(), before);
        QVERIFY(!QFile::exists(file("out.csv")));
    }

    // The entries an import writes name the money account given, else the first; that account's
    // balance alone grows by what was imported.
    void anImportGoesIntoTheMoneyAccountGiven_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("given") << QStringList{"--money-account", "222"} << "222"
                               << "Savings";
        QTest::newRow("the first when none is given") << QStringList() << "111"
                                                      << "Checking";
    }
    void anImportGoesIntoTheMoneyAccountGiven()
    {
        QFETCH(QStringList, option);
        QFETCH(QString, number);
        QFETCH(QString, name);
        const QString csv = statement("03/20/2026,Corner Grocery,-12.50\n03/21/2026,ACME Payroll,100.00\n");
        const int before = entryCount();
        const CommandRun run =
            runTillbook(QStringList{"import", csv, "--debit-account", "Grocery", "--credit-account", "Salary"} + option);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Money account: %1 (%2)\n").arg(name, number)), qPrintable(run.output));
        QCOMPARE(entryCount(), before + 2);
        QCOMPARE(
            book->rows(QStringLiteral(
                "SELECT Flx_SavingsAccNr, Flx_SavingsAccName FROM Fluxo WHERE Flx_Data BETWEEN '2026-03-20' AND '2026-03-21' "
                "ORDER BY Flx_Data")),
            (QStringList{number + '|' + name, number + '|' + name}));

        const QString balances = file("balances.csv");
        QCOMPARE(runTillbook({"balances", "--csv", balances}).exitCode, 0);
        for (const Account &a : kAccounts) {
            const qint64 cents = balanceOf(QLatin1String(a.number), QDate()) + (number == QLatin1String(a.number) ? 8750 : 0);
            QVERIFY2(fileText(balances).contains(QStringLiteral(",%1,%2\n").arg(QLatin1String(a.number), plain(cents))),
                     qPrintable(fileText(balances)));
        }
    }
};

QTEST_GUILESS_MAIN(TestMoneyAccountCommands)
#include "test_money_account_commands.moc"
