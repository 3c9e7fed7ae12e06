// A book another program wrote, with amounts that are no amount of this book (text that cannot be
// read, values beyond the largest), a paid date of blanks and stale balances, read through every
// figure: each agrees with the fixture's own arithmetic, which counts such an amount as none.
#include "Command.h"
#include "TestBook.h"
#include "core/DataError.h"
#include "core/DueSummary.h"
#include "core/LedgerEntry.h"
#include "core/RecurringCopies.h"
#include "core/RunningBalance.h"
#include "core/Schema.h"
#include "ui/controls/DatasetModel.h"
#include "ui/windows/HomeSummary.h"

#include <QFile>
#include <QLabel>
#include <QTreeWidget>

namespace {
struct Entry {
    qint64 code;
    int days;                    // due this many days from today
    bool payable;                // Grocery, else Salary
    const char *stored;          // Flx_Valor as SQL writes it
    std::optional<qint64> cents; // what it counts: none for no amount
    const char *printed;         // a report's Amount for no amount
    const char *paid;            // Flx_DataPagto as SQL writes it
};
// in ledger order (by due date)
const QList<Entry> kEntries{
    {1, -40, true, "-100.0", -10000, nullptr, "'2000-01-01'"},
    {2, -30, false, "2500.0", 250000, nullptr, "'2000-01-01'"},
    {3, -20, true, "'12,50'", std::nullopt, "unreadable", "NULL"},
    {4, -15, true, "'-1,234.50'", -123450, nullptr, "NULL"},
    {5, -10, true, "1e300", std::nullopt, "out of range", "NULL"},
    {6, -5, true, "'12abc'", std::nullopt, "unreadable", "NULL"},
    {7, -3, true, "-45.1", -4510, nullptr, "' ' || char(160, 11)"}, // blanks: unpaid
    {8, -2, false, "'1e400'", std::nullopt, "out of range", "NULL"},
    {9, 3, true, "9e999", std::nullopt, "out of range", "NULL"},
    {10, 5, true, "-60.0", -6000, nullptr, "NULL"},
};
const QList<qint64> kUnreadable{3, 5, 6, 8, 9};

QString money(qint64 cents)
{
    return Money::fromCents(cents).text();
}

QString printedAmount(const Entry &e)
{
    return e.cents ? money(*e.cents) : QString::fromLatin1(e.printed);
}

// A CSV line's fields ("a,\"1,234.50\"" is two).
QStringList fields(const QString &line)
{
    QStringList out{QString()};
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            out << QString();
        else
            out.last() += c;
    }
    return out;
}

QStringList csvLines(const QString &file)
{
    QFile csv(file);
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}

class TestForeignAmounts : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;
    const QDate today = QDate::currentDate();

    QString day(int days) const { return today.addDays(days).toString(Qt::ISODate); }
    QString shown(int days) const { return today.addDays(days).toString(QStringLiteral("MM/dd/yyyy")); }

    // The running balance after each entry, in ledger order, as the fixture counts it.
    static QList<qint64> balances()
    {
        QList<qint64> after;
        qint64 sum = 0;
        for (const Entry &e : kEntries)
            after << (sum += e.cents.value_or(0));
        return after;
    }
    static qint64 sumOf(const std::function<bool(const Entry &)> &which)
    {
        qint64 sum = 0;
        for (const Entry &e : kEntries)
            if (which(e))
                sum += e.cents.value_or(0);
        return sum;
    }
    // The lines of standard error that name an entry.
    static QStringList namedEntries(const CommandRun &run)
    {
        QStringList named;
        for (const QString &line : run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("tillbook: entry ")))
                named << line.section(QLatin1Char(' '), 2, 2).chopped(1);
        return named;
    }
    static QStringList codes(const QList<qint64> &list)
    {
        QStringList texts;
        for (qint64 c : list)
            texts << QString::number(c);
        return texts;
    }

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        const QString grocery = book->value("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Grocery'");
        const QString salary = book->value("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Salary'");
        QStringList rows;
        for (const Entry &e : kEntries)
            rows << QStringLiteral("(%1, '%2', '%3', %4, '%5', '%6', %7, %8, 777)")
                        .arg(e.code)
                        .arg(day(e.days), e.payable ? "D" : "C")
                        .arg(e.payable ? grocery : salary)
                        .arg(e.payable ? "Grocery" : "Salary", e.payable ? "Acme" : "Employer", e.stored, e.paid);
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DC, Flx_AccCodigo, Flx_AccName, "
                                  "Flx_Destinatario, Flx_Valor, Flx_DataPagto, Flx_ValorPrevisto) VALUES %1")
                       .arg(rows.join(QStringLiteral(", ")))});
    }
    void cleanup() { book.reset(); }

    // The ledger's balances, stale in the file, are worked out again from the amounts.
    void theLedgerBalances()
    {
        BookData &data = book->open();
        RunningBalance(data.ledger).recomputeAll();
        QStringList expected;
        for (qint64 b : balances())
            expected << QString::number(double(b) / 100.0);
        QCOMPARE(book->rows("SELECT Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Data"), expected);
    }

    // The grid shows such an amount as it is stored, in a warning colour, with why.
    void theGridMarksTheAmount()
    {
        BookData &data = book->open();
        DatasetModel model(data.ledger, {{LedgerColumn::amount, QStringLiteral("Amount")}});
        for (int row = 0; row < model.rowCount(); ++row) {
            const qint64 code = data.ledger.valueAt(row, data.ledger.code->index()).toLongLong();
            const QModelIndex cell = model.index(row, 0);
            const bool unreadable = kUnreadable.contains(code);
            QCOMPARE(model.data(cell, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Counted as no amount: the amount")),
                     unreadable);
            QCOMPARE(model.data(cell, Qt::BackgroundRole).value<QColor>() == QColor(255, 221, 128), unreadable);
        }
    }

    // The cash-flow report: each line's Balance is the running sum of the Amounts shown, an
    // amount that counts as none marked; the command names each such entry once.
    void theCashFlowReport()
    {
        const QString file = book->folder() + QStringLiteral("/cashflow.csv");
        const CommandRun run = runTillbook({"report", "cashflow", "--from", shown(-60), "--to", shown(10), "--csv", file});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(namedEntries(run), codes(kUnreadable));
        const QStringList lines = csvLines(file);
        QCOMPARE(lines.value(0), QStringLiteral("Date,Vendor,Amount,Balance,Paid Date,Invoice/Doc #"));
        QCOMPARE(lines.size(), 1 + kEntries.size() + 2);
        for (int i = 0; i < kEntries.size(); ++i) {
            const QStringList line = fields(lines[i + 1]);
            QCOMPARE(line.value(0), shown(kEntries[i].days));
            QCOMPARE(line.value(2), printedAmount(kEntries[i]));
            QCOMPARE(line.value(3), money(balances()[i]));
        }
    }

    // The account report's total and the graph's totals: the amounts that count.
    void theAccountTotals()
    {
        const QString file = book->folder() + QStringLiteral("/grocery.csv");
        const CommandRun run =
            runTillbook({"report", "account", "--from", shown(-60), "--to", shown(10), "--account", "Grocery", "--csv", file});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(namedEntries(run), codes(kUnreadable));
        const QStringList lines = csvLines(file);
        QStringList amounts;
        for (const Entry &e : kEntries)
            if (e.payable)
                amounts << printedAmount(e);
        QCOMPARE(lines.size(), 1 + amounts.size() + 1);
        for (int i = 0; i < amounts.size(); ++i)
            QCOMPARE(fields(lines[i + 1]).value(2), amounts[i]);
        QCOMPARE(lines.last(), QStringLiteral("Total,\"%1\"").arg(money(sumOf([](const Entry &e) { return e.payable; }))));

        BookData &data = book->open();
        data.accountTotals.open();
        QCOMPARE(data.accountTotals.recordCount(), 1); // the payable account alone
        QCOMPARE(Money::fromStored(data.accountTotals.valueAt(0, data.accountTotalsAmount->index()))->cents(),
                 sumOf([](const Entry &e) { return e.payable; }));
    }

    // What is due and the balance today, from the amounts (not the stale balances); a paid date of
    // blanks is no paid date; an entry whose amount counts as none is still due, listed apart.
    void whatIsDue()
    {
        BookData &data = book->open();
        const DueSummary summary = DueSummary::of(data.ledger, today);
        const qint64 balance = sumOf([](const Entry &e) { return e.days <= 0; });
        QCOMPARE(summary.balance.value_or(Money()).cents(), balance);
        const DueList &overdue = summary.lists[0];
        QCOMPARE(overdue.payCount, 2); // 4 and 7
        QCOMPARE(overdue.payTotal.cents(), -123450 - 4510);
        QCOMPARE(overdue.receiveCount, 0);
        QStringList noAmount;
        for (const DueEntry &e : overdue.noAmount)
            noAmount << QStringLiteral("%1 %2").arg(e.code).arg(e.amountText());
        QCOMPARE(noAmount, (QStringList{"3 unreadable", "5 out of range", "6 unreadable", "8 out of range"}));
        QCOMPARE(overdue.noAmountCount, 4);
        QCOMPARE(summary.lists[1].payTotal.cents(), -6000);
        QCOMPARE(summary.lists[1].noAmountCount, 1); // 9
        book->close();

        const CommandRun run = runTillbook({"due"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("Balance on %1: %2").arg(shown(0), money(balance))), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Overdue: 2 to pay, %1; 0 to receive, 0.00; 4 whose amount cannot be read")
                                         .arg(money(-123450 - 4510))),
                 qPrintable(run.output));
        QCOMPARE(namedEntries(run), codes(kUnreadable));
    }

    // The home summary shows the same: the balance from the amounts, such entries listed apart.
    void theHomeSummary()
    {
        book->open();
        HomeSummary summary(nullptr);
        summary.refresh();
        QCOMPARE(summary.findChild<QLabel *>(QStringLiteral("balanceLabel"))->text(),
                 QStringLiteral("Balance on %1: %2").arg(shown(0), money(sumOf([](const Entry &e) { return e.days <= 0; }))));
        const QTreeWidgetItem *overdue = summary.findChild<QTreeWidget *>(QStringLiteral("dueTree"))->topLevelItem(0);
        QVERIFY2(overdue->text(0).endsWith(QStringLiteral(", 4 whose amount cannot be read")), qPrintable(overdue->text(0)));
        QStringList amounts;
        for (int i = 0; i < overdue->childCount(); ++i)
            amounts << overdue->child(i)->text(3);
        QCOMPARE(amounts, (QStringList{"-1,234.50", "-45.10", "unreadable", "out of range", "unreadable", "out of range"}));
    }

    // Nothing but an entry whose amount counts as none overdue: still overdue, for cron.
    void anUnreadableAmountAloneIsOverdue()
    {
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2000-01-01' WHERE Flx_Codigo <> 3")});
        const CommandRun run = runTillbook({"due"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("%1  Acme").arg(shown(-20)))
                     && run.output.contains(QStringLiteral("unreadable")),
                 qPrintable(run.output));
    }

    // A copy of such an amount is refused with the reason, and nothing is written.
    void aCopyIsRefused()
    {
        BookData &data = book->open();
        QVERIFY(data.ledger.locate(LedgerColumn::code, 3));
        const LedgerEntry source = LedgerEntry::current(data);
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 RecurringCopies(source, QStringLiteral("2"), QStringLiteral("7"), RecurringCopies::Step::Days));
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QString::number(kEntries.size()));
    }
};

QTEST_MAIN(TestForeignAmounts)
#include "test_foreign_amounts.moc"
