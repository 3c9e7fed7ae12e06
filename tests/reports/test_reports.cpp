// The report engine and the cash-flow report, on a real book, without a window.
#include "TestBook.h"
#include "core/Query.h"
#include "print/CashFlowReport.h"
#include "print/TransactionsReport.h"
#include "print/AccountsReport.h"
#include "print/VendorsReport.h"
#include "print/Mask.h"
#include "print/MonthlyReport.h"
#include "print/Painter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {
// Handed to every layout run and to the monthly report as the time of printing, so that a dump
// compared with a reference file does not change with the clock.
const QDateTime kMoment(QDate(2026, 3, 20), QTime(14, 30, 5));

// Fourteen months of an expense and an income account, the name given to the expense: more
// months than a page holds across.
MonthByMonth fourteenMonths(const QString &expense = QStringLiteral("Grocery"))
{
    // The figures follow from the month's index, so the totals can be worked out by hand. The
    // expense is -(12,345,678 + m) cents and the income 250,000 * m cents, with m from 0 to 13.
    // The first income is therefore zero and the later months differ from one another.
    MonthByMonth report;
    report.from = QDate(2026, 1, 1);
    report.to = QDate(2027, 2, 28);
    // The last month taken is 1 February 2027, which is before 28 February; 1 March ends the loop.
    // That makes fourteen months, each named by its first day.
    for (QDate month = report.from; month < report.to; month = month.addMonths(1))
        report.months << month;
    MonthByMonthRow paid{2, expense, AccountKind::Payable, {}, {}, Money::fromCents(-4'999'999)};
    MonthByMonthRow earned{7, QStringLiteral("Salary"), AccountKind::Receivable, {}, {}, Money::fromCents(1'200'000)};
    // Rows, month totals and the grand total are built from the same amounts, so they agree. For m
    // = 1 the expense is -12,345,679 cents and the income 250,000, which gives a month total of
    // -12,095,679 cents, or -120,956.79.
    for (int m = 0; m < report.months.size(); ++m) {
        paid.months << Money::fromCents(-(12'345'678 + m));
        earned.months << Money::fromCents(250'000 * m);
        paid.total += paid.months.last();
        earned.total += earned.months.last();
        report.monthTotals << paid.months.last() + earned.months.last();
    }
    report.rows << paid << earned;
    report.total = paid.total + earned.total;
    report.yearBefore = paid.yearBefore + earned.yearBefore;
    // Set by hand, not counted from the rows above; a change to the months or accounts does not
    // carry over to it.
    report.entries = 28;
    return report;
}

// The rows of one page: the texts of one column, in order.
QStringList column(const Report::Page &page, const QString &name)
{
    // Texts come in the order they were placed, so a row column reads from top to bottom. An item
    // placed once on the page, such as the title, gives a list of one, and a name that is absent
    // gives an empty list. The tests use the size of the list to count rows.
    QStringList texts;
    for (const Report::Placed &p : page.placed)
        if (p.name == name)
            texts << p.text;
    return texts;
}

// Compares a dump with its reference checked in beside the tests (WRITE_REFERENCE=1 writes it
// anew, after a change of layout that was looked at). A missing reference fails.
void compareWithReference(const QString &dumped, const QString &name)
{
    // The macro is a string literal that the compiler joins with the slash, so it has to be
    // defined as a quoted path.
    QFile reference(QStringLiteral(TILLBOOK_TEST_REFERENCES "/") + name);
    // Opening for writing empties the old reference first. The file must be closed again before
    // the reading below. With the variable set the comparison then reads back what was just
    // written and passes, so only a look at the changed file tells whether the layout is right.
    if (qEnvironmentVariableIsSet("WRITE_REFERENCE") && reference.open(QIODevice::WriteOnly)) {
        reference.write(dumped.toUtf8());
        reference.close();
    }
    // A failed check here returns from this helper only, not from the test that called it. The
    // callers have it as their last statement, so nothing goes on running after a failure.
    QVERIFY2(reference.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("the reference %1 is missing").arg(name)));
    QCOMPARE(dumped, QString::fromUtf8(reference.readAll()));
}

// Takes the first item of that name in page order, which suits totals and other items printed
// once. The marker returned for a missing item keeps it apart from one that was placed with an
// empty text.
QString textOf(const QList<Report::Page> &pages, const QString &name)
{
    for (const Report::Page &page : pages)
        for (const Report::Placed &p : page.placed)
            if (p.name == name)
                return p.text;
    return QStringLiteral("<none>");
}
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. A test writes its entries into the book as SQL, selects them into a query
// or takes one of the book's tables, lays out a report with kMoment and then checks the placed
// texts, the dump, the CSV or the PDF.
class TestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // n entries from 1 March 2026 on, one a day, alternating debits and credits
    void ledger(int n)
    {
        // One transaction holds all the inserts. With n = 0 it is an empty transaction, and the
        // book stays without entries.
        QStringList statements{QStringLiteral("BEGIN")};
        for (int i = 0; i < n; ++i) {
            // Even i is a debit, so odd codes are debits and even codes credits. The first four
            // amounts are -10.25, 21, -12.25 and 23 for the codes 1 to 4. Many expected values
            // below rest on these numbers.
            const bool debit = i % 2 == 0;
            const double amount = debit ? -(10 + i) - 0.25 : 20 + i;
            // The stored balance is i * 1.5, which is not the running sum: 0, 1.5, 3 against
            // -10.25, 10.75, -1.50. A report that printed the stored value would fail the tests.
            // The month text stays '03' even where a long ledger runs past March.
            statements << QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, %1, "
                                         "Flx_ValorPrevisto, Flx_Destinatario, Flx_Documento) VALUES "
                                         "(%2, '%3', '03', '%4', %5, %5, %6, 'Vendor %2', 'INV-%2')")
                              .arg(debit ? QStringLiteral("Flx_Debito") : QStringLiteral("Flx_Credito"))
                              .arg(i + 1)
                              .arg(QDate(2026, 3, 1).addDays(i).toString("yyyy-MM-dd"), debit ? "D" : "C")
                              .arg(amount)
                              .arg(i * 1.5);
        }
        statements << QStringLiteral("COMMIT");
        book->sql(statements);
    }
    QList<Report::Page> cashFlow(const QDate &from, const QDate &to)
    {
        // The rows are chosen by select, while the layout gets the two dates only as text for the
        // header. Both must be given the same range, or the page would name dates other than those
        // of its rows. The empty image stands for no logo.
        BookData &data = book->open();
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        CashFlowReport::select(query, data.ledger, from, to);
        Report::Layout layout = CashFlowReport::layout(from.toString("MM/dd/yyyy"), to.toString("MM/dd/yyyy"), QImage());
        return layout.run(query, kMoment);
    }

private slots:
    // Qt Test calls init and cleanup around each data row as well as around each test. Every row
    // therefore starts with a new book and can insert the same codes again.
    void init() { book = std::make_unique<TestBook>(); }
    void cleanup() { book.reset(); }

    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("printed");
        QTest::newRow("grouped") << "#,##0.00" << QVariant(1234567.5) << "1,234,567.50";
        // With a single section the minus is put in front by the formatter. With two sections the
        // second one decides how a negative value looks, so a second section without a minus
        // prints -5 as 5.00.
        QTest::newRow("negative, one section") << "#,##0.00" << QVariant(-1234.5) << "-1,234.50";
        QTest::newRow("negative with its minus") << "#,##0.00;-#,##0.00" << QVariant(-5.0) << "-5.00";
        QTest::newRow("negative without sign") << "#,##0.00;#,##0.00" << QVariant(-5.0) << "5.00";
        QTest::newRow("empty") << "#,##0.00;-#,##0.00" << QVariant() << "0.00";
        // The sign is settled after rounding: -0.004 rounds to zero and takes the form of a zero,
        // not "-0.00".
        QTest::newRow("almost nothing below zero") << "#,##0.00;-#,##0.00" << QVariant(-0.004) << "0.00";
        QTest::newRow("rounded up") << "#,##0.00" << QVariant(0.005) << "0.01";
        QTest::newRow("no grouping") << "0.00" << QVariant(1234.5) << "1234.50";
        QTest::newRow("whole") << "#,##0" << QVariant(1234.4) << "1,234";
        // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17 and not zero. It must print as a plain
        // zero.
        QTest::newRow("a double sum's leftover") << "#,##0.00;-#,##0.00" << QVariant(0.1 + 0.2 - 0.3) << "0.00";
        // Text that holds no number counts as zero, as does the empty value further up.
        QTest::newRow("blank text") << "#,##0.00;-#,##0.00" << QVariant(QStringLiteral(" ")) << "0.00";
        QTest::newRow("the largest amount") << "#,##0.00;-#,##0.00" << QVariant(-99999999999.99) << "-99,999,999,999.99";
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QVariant, value);
        QFETCH(QString, printed);
        QCOMPARE(Mask::format(mask, value), printed);
    }

    // At most 60 rows a page; the summary goes on where it still fits, else on a page of its own.
    void cashFlowPages_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::addColumn<int>("summaryPage");
        // An empty report still prints one row, so page 1 holds that row and the summary.
        QTest::newRow("none: one empty row") << 0 << QList<int>{1} << 1;
        // 59 rows leave too little room for the summary, which moves to a second page without
        // rows. 61 entries also take two pages, but there the summary follows the last row.
        QTest::newRow("59") << 59 << QList<int>{59, 0} << 2;
        QTest::newRow("60") << 60 << QList<int>{60, 0} << 2;
        QTest::newRow("61") << 61 << QList<int>{60, 1} << 2;
        QTest::newRow("119") << 119 << QList<int>{60, 59, 0} << 3;
        QTest::newRow("120") << 120 << QList<int>{60, 60, 0} << 3;
    }
    void cashFlowPages()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, rowsPerPage);
        QFETCH(int, summaryPage);
        ledger(entries);
        // The range runs to the end of the year because the entries are one a day: 120 of them
        // reach from 1 March to 28 June.
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 1), QDate(2026, 12, 31));
        // This must come before the loop. A failed comparison ends the test, so rowsPerPage is not
        // read beyond its end.
        QCOMPARE(pages.size(), rowsPerPage.size());
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(column(pages[p], QStringLiteral("Flx_Data")).size(), rowsPerPage[p]);
            QCOMPARE(column(pages[p], QStringLiteral("title")), QStringList{"Tillbook"}); // the header on every page
            QCOMPARE(column(pages[p], QStringLiteral("pageNumber")), QStringList{QString::number(p + 1)});
            // The summary has to stand on its expected page, counted from 1, and on no other: the
            // item is found once there and zero times elsewhere.
            QCOMPARE(column(pages[p], QStringLiteral("expensesTotal")).size(), p + 1 == summaryPage ? 1 : 0);
        }
        // The empty row shows 0.00 for its amount and balance, and both totals print 0.00 rather
        // than an empty text.
        if (entries == 0) {
            QCOMPARE(column(pages[0], QStringLiteral("Flx_Valor")), QStringList{"0.00"});
            QCOMPARE(column(pages[0], QStringLiteral("Flx_ValorPrevisto")), QStringList{"0.00"});
            QCOMPARE(textOf(pages, QStringLiteral("expensesTotal")) + "|" + textOf(pages, QStringLiteral("creditsTotal")),
                     QStringLiteral("0.00|0.00"));
        }
    }

    void bothEndsOfTheRangeAndTheTotals()
    {
        ledger(10);
        // Gives the entry of the last day a time of day. Compared as plain text, '2026-03-07
        // 10:00:00' sorts after '2026-03-07', so a simple upper bound would lose INV-7.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Data = Flx_Data || ' 10:00:00' WHERE Flx_Codigo = 7")});
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 3), QDate(2026, 3, 7));
        QCOMPARE(column(pages[0], QStringLiteral("Flx_Documento")), (QStringList{"INV-3", "INV-4", "INV-5", "INV-6", "INV-7"}));
        // Entry n is dated the nth of March, so the codes 3 to 7 are the entries from the 3rd to
        // the 7th.
        const QString range = "Flx_Codigo BETWEEN 3 AND 7";
        QCOMPARE(textOf(pages, QStringLiteral("expensesTotal")),
                 Mask::format("#,##0.00;-#,##0.00", book->value("SELECT sum(Flx_Debito) FROM Fluxo WHERE " + range).toDouble()));
        QCOMPARE(textOf(pages, QStringLiteral("creditsTotal")),
                 Mask::format("#,##0.00;-#,##0.00", book->value("SELECT sum(Flx_Credito) FROM Fluxo WHERE " + range).toDouble()));
        // A fixed figure beside the sums taken from the database: the debits 3, 5 and 7 are
        // -12.25, -14.25 and -16.25, together -42.75.
        QCOMPARE(textOf(pages, QStringLiteral("expensesTotal")), QStringLiteral("-42.75"));
        QCOMPARE(textOf(pages, QStringLiteral("fromDate")) + " to " + textOf(pages, QStringLiteral("toDate")),
                 QStringLiteral("03/03/2026 to 03/07/2026"));
    }

    // The whole layout, item by item, against the reference checked in beside this test.
    void cashFlowLayoutIsTheReference()
    {
        ledger(3);
        compareWithReference(Report::dump(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31))), QStringLiteral("cashflow.txt"));
    }

    // Transactions of one account: 59 rows a page, each amount with its sign, and their signed total.
    void transactionsPages_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("none: one empty row") << 0 << QList<int>{1};
        // 59 rows fill the page, so the total goes on a second page without rows. The 60th entry
        // moves to that page and the total follows it.
        QTest::newRow("59") << 59 << QList<int>{59, 0};
        QTest::newRow("60") << 60 << QList<int>{59, 1};
    }
    void transactionsPages()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, rowsPerPage);
        ledger(entries);
        // All ledger entries go to account 2, and one more of -7 in the same range goes to account
        // 3. If the selection ignored the account there would be one row too many and the total
        // would be off by 7.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = 2"),
                   QStringLiteral(
                       "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_AccCodigo, Flx_Valor) VALUES (999, '2026-03-02', 3, -7)")});
        BookData &data = book->open();
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        TransactionsReport::select(query, TransactionsReport::Kind::Account, 2, QDate(2026, 3, 1), QDate(2026, 12, 31));
        const QList<Report::Page> pages =
            TransactionsReport::layout(TransactionsReport::Kind::Account, "03/01/2026", "12/31/2026", "Grocery", QImage())
                .run(query, kMoment);
        QCOMPARE(pages.size(), rowsPerPage.size());
        for (int p = 0; p < pages.size(); ++p)
            QCOMPARE(column(pages[p], QStringLiteral("Flx_Valor")).size(), rowsPerPage[p]);
        QCOMPARE(textOf(pages, QStringLiteral("subject")), QStringLiteral("Grocery"));
        // SQL gives NULL for the sum of no rows; coalesce makes it 0, which is what the empty
        // report has to print.
        const double total = book->value("SELECT coalesce(sum(Flx_Valor), 0) FROM Fluxo WHERE Flx_AccCodigo = 2").toDouble();
        QCOMPARE(textOf(pages, QStringLiteral("total")), Mask::format(Mask::kSigned, total));
        int belowZero = 0;
        for (const Report::Page &page : pages)
            for (const QString &amount : column(page, QStringLiteral("Flx_Valor")))
                belowZero += amount.startsWith('-');
        // The ledger begins with a debit, so an odd count has one debit more than credits: 59
        // entries give 30, 60 also give 30, and none gives 0 by whole-number division.
        QCOMPARE(belowZero, (entries + 1) / 2); // the debits
    }

    // Every sum is of whole cents, each amount taken at its nearest cent as the book keeps it
    // (another program may have stored a fraction of a cent).
    void sumsAreOfWholeCents_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("0.10 + 0.20 - 0.30") << QList<double>{0.10, 0.20, -0.30} << "0.00";
        // Added first and rounded after, these make 0.012 and would print 0.01. Rounded one by one
        // each is 0.00, and so is the sum.
        QTest::newRow("fractions of a cent below half") << QList<double>{0.004, 0.004, 0.004} << "0.00";
        // Here the raw sum is 0.01, but each half cent rounds up to 0.01 by itself, which gives
        // 0.02.
        QTest::newRow("half cents") << QList<double>{0.005, 0.005} << "0.02";
        QTest::newRow("many cents") << QList<double>(1000, 0.01) << "10.00";
    }
    void sumsAreOfWholeCents()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, total);
        QStringList statements{QStringLiteral("BEGIN")};
        // The amount is written with 17 significant digits, enough for a double to read back from
        // the SQL text as the same value. The one amount goes into both the signed column and the
        // credit column, so that the three sums checked below have the same input.
        for (int i = 0; i < amounts.size(); ++i)
            statements << QStringLiteral(
                              "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_AccCodigo, Flx_DC, Flx_Valor, Flx_Credito) "
                              "VALUES (%1, '2026-03-05', 2, 'C', %2, %2)")
                              .arg(i + 1)
                              .arg(amounts[i], 0, 'g', 17);
        statements << QStringLiteral("COMMIT");
        book->sql(statements);
        const QList<Report::Page> cash = cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(textOf(cash, QStringLiteral("creditsTotal")), total);                    // the credits
        // The balance of the last row has to equal the total, since every amount is in the range.
        // This needs a row on the last page: 1000 entries leave 40 there, but a count such as 60
        // would leave a page with the summary alone and an empty list.
        QCOMPARE(column(cash.last(), QStringLiteral("Flx_ValorPrevisto")).last(), total); // the last balance
        Query query(bookData->connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        TransactionsReport::select(query, TransactionsReport::Kind::Account, 2, QDate(2026, 3, 1), QDate(2026, 3, 31));
        const auto byAccount =
            TransactionsReport::layout(TransactionsReport::Kind::Account, "", "", "Grocery", QImage()).run(query, kMoment);
        QCOMPARE(textOf(byAccount, QStringLiteral("total")), total);
    }

    void transactionsLayoutsAreTheReference()
    {
        ledger(3);
        // The same entries belong to account 2 and to vendor 5, so both kinds of report select the
        // same rows, and their dumps differ only by layout.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = 2, Flx_DestinatarioCodigo = 5, Flx_Obs = 'monthly'")});
        BookData &data = book->open();
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        QString dumped;
        // One query serves both kinds and is selected anew for each. The dumps are joined with the
        // account first, so the order of this list is part of the reference file.
        for (const auto kind : {TransactionsReport::Kind::Account, TransactionsReport::Kind::Vendor}) {
            TransactionsReport::select(query, kind, kind == TransactionsReport::Kind::Account ? 2 : 5, QDate(2026, 3, 1),
                                       QDate(2026, 3, 31));
            dumped += Report::dump(
                TransactionsReport::layout(kind, "03/01/2026", "03/31/2026", "Grocery", QImage()).run(query, kMoment));
        }
        compareWithReference(dumped, QStringLiteral("transactions.txt"));
    }

    // The listings: the header on every page, the closing line once, after the last row.
    void listingsPages_data()
    {
        QTest::addColumn<int>("vendors");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("none: one empty row") << 0 << QList<int>{1};
        QTest::newRow("one page") << 3 << QList<int>{3};
        QTest::newRow("two pages") << 60 << QList<int>{43, 17}; // 215.6 mm below the header: 43 rows of 5 mm
    }
    void listingsPages()
    {
        QFETCH(int, vendors);
        QFETCH(QList<int>, rowsPerPage);
        QStringList statements{QStringLiteral("BEGIN")};
        // The number in the name is padded to three digits, as in 'Vendor 007', so sorting by name
        // gives the same order as sorting by code.
        for (int v = 1; v <= vendors; ++v)
            statements << QStringLiteral(
                              "INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Fone1) VALUES (%1, 'Vendor %2', '555-%1')")
                              .arg(v)
                              .arg(v, 3, 10, QLatin1Char('0'));
        statements << QStringLiteral("COMMIT");
        book->sql(statements);
        BookData &data = book->open();
        // The listing is run on the book's own vendor table and not on a separate query. The table
        // is put on vendor 2 first, so that the end of the test can tell whether the run brought
        // it back. An empty table has no record to stand on.
        if (vendors > 0)
            data.vendors.locate(QStringLiteral("For_Codigo"), 2);
        const QList<Report::Page> pages = VendorsReport::layout(QImage()).run(data.vendors, kMoment);
        QCOMPARE(pages.size(), rowsPerPage.size());
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(column(pages[p], QStringLiteral("For_Razao")).size(), rowsPerPage[p]);
            QCOMPARE(column(pages[p], QStringLiteral("title")), QStringList{"Vendors"});
            const bool last = p + 1 == pages.size();
            // In the listings the page number belongs to the closing line, so pages before the
            // last have none. The cash-flow report prints it on every page.
            QCOMPARE(column(pages[p], QStringLiteral("pageNumber")), last ? QStringList{QString::number(p + 1)} : QStringList{});
        }
        if (vendors > 0)
            QCOMPARE(data.vendors.code->asInteger(), 2); // the shared table is left where it was
    }

    void listingsAreTheReferences()
    {
        // The second vendor has no fax and no contact, so the reference also covers empty cells.
        // No accounts are added here: the first listing shows those a new TestBook holds, and a
        // change to them changes the reference.
        book->sql(
            {QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Fone1, For_Fax, For_Contato) VALUES "
                            "(1, 'Acme Supply', '555-0101', '555-0102', 'Ann Lee'), (2, 'City Power', '555-0200', NULL, NULL)")});
        BookData &data = book->open();
        compareWithReference(Report::dump(AccountsReport::layout(QImage()).run(data.accounts, kMoment))
                                 + Report::dump(VendorsReport::layout(QImage()).run(data.vendors, kMoment)),
                             QStringLiteral("listings.txt"));
    }

    // The month-by-month table on landscape pages: twelve months across, then the rest with the
    // totals; every figure fits its column.
    void monthByMonthLayoutIsTheReference()
    {
        const QList<Report::Page> pages = MonthlyReport::pages(fourteenMonths(), {"Acme Household"}, QImage(), kMoment);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(column(pages[0], "monthHeading").size(), 12);
        QCOMPARE(column(pages[1], "monthHeading"), (QStringList{"01/2027", "02/2027"}));
        // Grocery, Salary and their sum, in cents. The indexes 0 to 13 add up to 91, so the
        // expense is -(14 * 12,345,678 + 91) = -172,839,583, the income is 250,000 * 91 =
        // 22,750,000, and together they make -150,089,583.
        QCOMPARE(column(pages[1], "total"), (QStringList{"-1,728,395.83", "227,500.00", "-1,500,895.83"}));
        for (const Report::Page &page : pages) {
            QVERIFY(page.landscape);
            // Texts marked as clipped may be longer than their box, so only the others are
            // measured. Each of those must be no wider than its column in its own font.
            for (const Report::Placed &p : page.placed)
                if (p.kind == Report::Placed::Text && p.band == Report::Band::Row && !p.clipped)
                    QVERIFY2(Report::advanceOf(p.font, p.text) <= p.box.width(), qPrintable(p.text));
        }
        compareWithReference(Report::dump(pages), QStringLiteral("monthly.txt"));
    }

    // A landscape page is Letter on its side in the PDF, in the standard type and with the fonts
    // embedded (a name beyond it), and as a picture.
    void aLandscapePageIsLetterOnItsSide_data()
    {
        QTest::addColumn<QString>("expense");
        QTest::newRow("standard type") << QStringLiteral("Grocery");
        // The letters Ł, ź and Ω are outside the standard type, so this name takes the other way
        // of writing the PDF.
        QTest::newRow("fonts embedded") << QStringLiteral("Łódź Ωmega");
    }
    void aLandscapePageIsLetterOnItsSide()
    {
        QFETCH(QString, expense);
        const QList<Report::Page> pages = MonthlyReport::pages(fourteenMonths(expense), {}, QImage(), kMoment);
        const QString pdf = book->folder() + QStringLiteral("/wide.pdf");
        QVERIFY(Report::writePdf(pages, pdf));
        // The test needs the pdfinfo program on the path. If it cannot be started, waitForFinished
        // returns false and the test fails.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(20000));
        const QString said = QString::fromUtf8(info.readAllStandardOutput());
        // Letter is 8.5 by 11 inches, or 612 by 792 points; on its side the width comes first. The
        // pattern allows a fraction after 792 and any number of blanks before it.
        QVERIFY2(QRegularExpression(QStringLiteral("Page size: +792(\\.\\d+)? x 612")).match(said).hasMatch(), qPrintable(said));
        const QImage picture = Report::image(pages[0], 72);
        QVERIFY(picture.width() > picture.height());
    }

    // The company's name and address head every page of every report, clear of what else the
    // header holds; an empty Company Setup adds nothing.
    void theCompanyHeadsEveryPage()
    {
        book->sql({QStringLiteral("UPDATE Parametros SET Par_NomeCompany = 'Corner Bakery LLC', Par_Endereco = '12 Main St', "
                                  "Par_Cidade = 'Springfield', Par_UF = 'IL', Par_ZipCode = '62701'")});
        ledger(130); // more than one page
        BookData &data = book->open();
        // City, state and ZIP code share one line, so five fields make three lines.
        QCOMPARE(data.letterhead(), (QStringList{"Corner Bakery LLC", "12 Main St", "Springfield, IL 62701"}));
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        CashFlowReport::select(query, data.ledger, QDate(2000, 1, 1), QDate(2100, 1, 1));
        // The letterhead is added to the layout before it runs. The last report runs on the query
        // selected for the cash-flow report, which is enough here because only the page headers
        // are examined.
        const QList<QList<Report::Page>> reports{
            CashFlowReport::layout("01/01/2000", "01/01/2100", QImage()).withLetterhead(data.letterhead()).run(query, kMoment),
            AccountsReport::layout(QImage()).withLetterhead(data.letterhead()).run(data.accounts, kMoment),
            VendorsReport::layout(QImage()).withLetterhead(data.letterhead()).run(data.vendors, kMoment),
            TransactionsReport::layout(TransactionsReport::Kind::Account, "03/01/2026", "03/31/2026", "Grocery", QImage())
                .withLetterhead(data.letterhead())
                .run(query, kMoment)};
        for (const QList<Report::Page> &pages : reports) {
            for (const Report::Page &page : pages) {
                QCOMPARE(column(page, QStringLiteral("Letterhead")),
                         (QStringList{"Corner Bakery LLC", "12 Main St", "Springfield, IL 62701"}));
                for (const Report::Placed &line : page.placed) {
                    if (line.name != QLatin1String("Letterhead"))
                        continue;
                    // The right end of each line must stay inside the margin. The hundredth allows
                    // for rounding in the box's arithmetic.
                    QVERIFY(line.box.right() <= Report::kPaperWidth - Report::kMargin + 0.01);
                    // Only header items with a text of their own are compared, and the
                    // letterhead's lines are not compared with one another, since they share a
                    // name.
                    for (const Report::Placed &other : page.placed)
                        if (other.band == Report::Band::PageHeader && other.name != line.name && !other.text.isEmpty())
                            QVERIFY2(!other.box.intersects(line.box), qPrintable(other.name + " under " + line.text));
                }
            }
        }
        book->sql({QStringLiteral("UPDATE Parametros SET Par_NomeCompany = NULL, Par_Endereco = '', Par_Cidade = NULL, "
                                  "Par_UF = NULL, Par_ZipCode = NULL")});
        // The change was made by SQL while the book was open, so the company table has to be read
        // again before the letterhead can show it. NULL and empty text both count as nothing to
        // print.
        data.company.refresh();
        QVERIFY(data.letterhead().isEmpty());
    }

    void csvHoldsTheRowsAndTheTotals()
    {
        ledger(3);
        // A comma and quotes in one value: the field must be put in quotes and its own quotes
        // doubled, while plain fields stay bare.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'Smith, Jones & \"Co\"' WHERE Flx_Codigo = 2")});
        const QString csv = Report::csv(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31)));
        // The balance runs -10.25, then + 21.00 = 10.75, then - 12.25 = -1.50. The expenses are
        // -10.25 - 12.25 = -22.50. The total lines have just a name and a figure, without empty
        // columns after them.
        QCOMPARE(csv, QStringLiteral("Date,Vendor,Amount,Balance,Paid Date,Invoice/Doc #\n"
                                     "03/01/2026,Vendor 1,-10.25,-10.25,,INV-1\n"
                                     "03/02/2026,\"Smith, Jones & \"\"Co\"\"\",21.00,10.75,,INV-2\n"
                                     "03/03/2026,Vendor 3,-12.25,-1.50,,INV-3\n"
                                     "Expenses,-22.50\n"
                                     "Credits,21.00\n"));
    }

    // A long report is laid out a page at a time: its first page is there after reading little
    // more than the page's rows, and page by page it is the report laid out whole; its CSV,
    // written page by page, is the same text.
    void aLongReportComesAPageAtATime()
    {
        ledger(200);
        const QList<Report::Page> whole = cashFlow(QDate(2026, 3, 1), QDate(2026, 12, 31));
        BookData &data = *bookData;
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        // Set before the select, so that rows are fetched only as the layout reaches them;
        // recordCount then tells how many have been read so far.
        query.setReadAsReached(true);
        CashFlowReport::select(query, data.ledger, QDate(2026, 3, 1), QDate(2026, 12, 31));
        const auto layout = [] { return CashFlowReport::layout("03/01/2026", "12/31/2026", QImage()); };
        QList<Report::Page> paged;
        {
            Report::Pagination pagination(layout(), query, kMoment);
            paged << pagination.next();
            // The first page has 60 rows. The limit leaves room for two rows of reading ahead,
            // where reading everything would give 200.
            QVERIFY2(query.recordCount() <= 62, qPrintable(QString::number(query.recordCount())));
            while (!pagination.done())
                paged << pagination.next();
        }
        QCOMPARE(Report::dump(paged), Report::dump(whole));
        // 200 entries make three pages of 60 and a fourth with 20 rows and the summary.
        QCOMPARE(paged.size(), 4);

        const QString file = book->folder() + QStringLiteral("/paged.csv");
        // The first pagination has read the query to its end, so the rows are selected again for
        // the CSV. The second run also gets a layout of its own.
        CashFlowReport::select(query, data.ledger, QDate(2026, 3, 1), QDate(2026, 12, 31));
        Report::Pagination again(layout(), query, kMoment);
        QVERIFY(Report::writeCsv(again, file));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), Report::csv(whole));
        QCOMPARE(Report::csv(whole).count(QLatin1Char('\n')), 1 + 200 + 2); // titles, rows, two totals
    }

    // Any page laid out before is laid out again as it was, its totals too, from a query that
    // keeps no row it has passed: going back, going on where the laying out stopped, and the
    // last page again.
    void aPageLaidOutAgainIsThePageItWas()
    {
        ledger(200);
        const QList<Report::Page> whole = cashFlow(QDate(2026, 3, 1), QDate(2026, 12, 31));
        Query query(bookData->connection, QStringLiteral("reportRows"), CashFlowReport::fields());
        // Set before the select. Passed rows are then gone from the query, so going back cannot
        // rely on finding them there.
        query.setReadOnce(true);
        CashFlowReport::select(query, bookData->ledger, QDate(2026, 3, 1), QDate(2026, 12, 31));
        Report::Pagination run(CashFlowReport::layout("03/01/2026", "12/31/2026", QImage()), query, kMoment);
        // Seeking sets the page to be laid out next, and next() lays it out and moves one page on.
        // After pageAt(2) the position is therefore 3.
        const auto pageAt = [&](int index) {
            run.seek(index);
            return Report::dump({run.next()});
        };
        QCOMPARE(Report::dump({run.next()}), Report::dump({whole[0]}));
        QCOMPARE(Report::dump({run.next()}), Report::dump({whole[1]}));
        // Two pages have been laid out of four, so the run knows two and cannot yet be complete.
        // Going back to page 0 must not lose the place where new pages begin, which the step to
        // page 2 then shows.
        QCOMPARE(run.pagesKnown(), 2);
        QVERIFY(!run.complete());
        QCOMPARE(pageAt(0), Report::dump({whole[0]}));
        QCOMPARE(pageAt(2), Report::dump({whole[2]})); // on where it stopped
        QCOMPARE(run.position(), 3);
        QCOMPARE(Report::dump({run.next()}), Report::dump({whole[3]}));
        QVERIFY(run.complete() && run.done());
        QCOMPARE(run.pagesKnown(), 4);
        // Jumps in both directions after the run is complete. The list ends with the last page so
        // that the position is again behind it, as the check of done() after the loop requires.
        for (int index : {3, 1, 0, 2, 3})
            QCOMPARE(pageAt(index), Report::dump({whole[index]}));
        QVERIFY(run.done());
    }

    void csvOfAnEmptyRangeHasNoRows()
    {
        // Both entries are in March 2026, outside the range. The printed page would show one empty
        // row here, but the CSV goes from the titles straight to the totals.
        ledger(2);
        QCOMPARE(Report::csv(cashFlow(QDate(2027, 1, 1), QDate(2027, 1, 31))),
                 QStringLiteral("Date,Vendor,Amount,Balance,Paid Date,Invoice/Doc #\nExpenses,0.00\nCredits,0.00\n"));
    }

    // A text with line breaks or too long for its column stays one line in its box; a figure is
    // never cut.
    void valuesStayInTheirColumns()
    {
        ledger(2);
        // The vendor holds a carriage return with a line feed, the document a carriage return
        // alone. Each break becomes one space, so the pair must not turn into two.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'two' || char(13) || char(10) || 'lines', "
                                  "Flx_Documento = 'a' || char(13) || 'b' WHERE Flx_Codigo = 1")});
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(column(pages[0], QStringLiteral("Flx_Destinatario")).first(), QStringLiteral("two lines"));
        const QStringList figures{"Flx_Valor", "Flx_ValorPrevisto"};
        for (const Report::Page &page : pages)
            for (const Report::Placed &p : page.placed)
                if (p.band == Report::Band::Row)
                    QCOMPARE(p.clipped, !figures.contains(p.name));
        // Section 1 is the line after the titles. The breaks have to be gone here too, or one
        // entry would spread over several lines of the CSV.
        QCOMPARE(Report::csv(pages).section('\n', 1, 1), QStringLiteral("03/01/2026,two lines,-10.25,-10.25,,a b"));
    }

    // The balance printed is the ledger's running sum in ledger order (entries without a date
    // first, then by day, month text, debit/credit and code), whatever the stored balances hold.
    void balancesAreTheRunningSumWhateverIsStored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("balances");
        // The rows shown start on 2 March, but the sum begins with the entries before them: 5 -
        // 10.25 = -5.25, then + 21 = 15.75, - 2 = 13.75 and - 12.25 = 1.50.
        const QStringList right{"15.75", "13.75", "1.50"};
        QTest::newRow("stored balances right") << QString() << right;
        // Only the amount of entry 2 changes, from -10.25 to -110.25, and the stored balances stay
        // as they were. The entry lies before the range, yet each printed balance must be lower by
        // 100.
        QTest::newRow("update killed after an amount changed")
            << "UPDATE Fluxo SET Flx_Valor = -110.25, Flx_Debito = -110.25 WHERE Flx_Codigo = 2"
            << QStringList{"-84.25", "-86.25", "-98.50"};
        // An entry without a date comes before all dated ones, so its 1000 raises every balance in
        // the range.
        QTest::newRow("update killed after an entry without a date was added")
            << "INSERT INTO Fluxo (Flx_Codigo, Flx_DC, Flx_Valor, Flx_Credito) VALUES (7, 'C', 1000, 1000)"
            << QStringList{"1,015.75", "1,013.75", "1,001.50"};
        QTest::newRow("every balance empty") << "UPDATE Fluxo SET Flx_ValorPrevisto = NULL" << right;
        QTest::newRow("every balance blank text") << "UPDATE Fluxo SET Flx_ValorPrevisto = ''" << right;
    }
    void balancesAreTheRunningSumWhateverIsStored()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, balances);
        // balances as a finished update left them: 5.00, -5.25, 15.75, 13.75, 1.50, 101.50
        book->sql(
            {QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_ValorPrevisto) VALUES "
                            "(1, NULL, NULL, 'C', 5, 5), (2, '2026-03-01', '03', 'D', -10.25, -5.25), "
                            "(3, '2026-03-02', '03', 'D', -2, 13.75), (4, '2026-03-02', '03', 'C', 21, 15.75), "
                            "(5, '2026-03-03', '03', 'D', -12.25, 1.5), (6, '2026-03-04', '03', 'C', 100, 101.5)")});
        if (!change.isEmpty())
            book->sql({change});
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 2), QDate(2026, 3, 3));
        // Entries 3 and 4 share a day and a month text; the credit 'C' sorts before the debit 'D',
        // so entry 4 comes first in spite of its higher code.
        QCOMPARE(column(pages[0], QStringLiteral("Flx_Valor")), (QStringList{"21.00", "-2.00", "-12.25"})); // ledger order
        QCOMPARE(column(pages[0], QStringLiteral("Flx_ValorPrevisto")), balances);
    }

    // Another program may store an amount as empty text: it is no amount, in the rows, the
    // balances and every sum.
    void anAmountStoredAsEmptyTextIsNoAmount()
    {
        book->sql({QStringLiteral(
            "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_AccCodigo, Flx_DC, Flx_Valor, Flx_Debito, Flx_Credito) VALUES "
            "(1, '2026-03-01', 2, 'D', -10.25, -10.25, NULL), (2, '2026-03-02', 2, 'D', '', '', NULL), "
            "(3, '2026-03-03', 2, 'C', '', NULL, ''), (4, '2026-03-04', 2, 'C', 21, NULL, 21)")});
        // The entries with empty text are still listed, with 0.00 as their amount, and the balance
        // passes them unchanged: -10.25 three times, then 10.75.
        QCOMPARE(Report::csv(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31))),
                 QStringLiteral("Date,Vendor,Amount,Balance,Paid Date,Invoice/Doc #\n"
                                "03/01/2026,,-10.25,-10.25,,\n"
                                "03/02/2026,,0.00,-10.25,,\n"
                                "03/03/2026,,0.00,-10.25,,\n"
                                "03/04/2026,,21.00,10.75,,\n"
                                "Expenses,-10.25\n"
                                "Credits,21.00\n"));
        Query query(bookData->connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        TransactionsReport::select(query, TransactionsReport::Kind::Account, 2, QDate(2026, 3, 1), QDate(2026, 3, 31));
        const auto byAccount =
            TransactionsReport::layout(TransactionsReport::Kind::Account, "", "", "Grocery", QImage()).run(query, kMoment);
        QCOMPARE(textOf(byAccount, QStringLiteral("total")), QStringLiteral("10.75"));
    }

    // A figure is never cut, up to the largest amount the book takes and balances beyond it: in
    // the PDF each one reads whole.
    void figuresArePrintedWhole()
    {
        book->sql({QStringLiteral(
            "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_AccCodigo, Flx_Valor, Flx_Debito, Flx_Credito) VALUES "
            "(1, '2026-03-02', '03', 'C', 2, 1234567.89, NULL, 1234567.89), "
            "(2, '2026-03-03', '03', 'C', 2, 9000000, NULL, 9000000), "
            "(3, '2026-03-04', '03', 'D', 2, -99999999999.99, -99999999999.99, NULL)")});
        const QList<Report::Page> cash = cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31));
        Query query(bookData->connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        TransactionsReport::select(query, TransactionsReport::Kind::Account, 2, QDate(2026, 3, 1), QDate(2026, 3, 31));
        const auto byAccount =
            TransactionsReport::layout(TransactionsReport::Kind::Account, "", "", "Grocery", QImage()).run(query, kMoment);
        // The cash-flow report has the running balances: 1,234,567.89 + 9,000,000.00 =
        // 10,234,567.89, and less 99,999,999,999.99 it is -99,989,765,432.10. The account report
        // prints the amounts themselves, and the same last figure is its total.
        const QList<std::pair<QList<Report::Page>, QStringList>> reports{
            {cash, {"1,234,567.89", "10,234,567.89", "-99,999,999,999.99", "-99,989,765,432.10"}},
            {byAccount, {"1,234,567.89", "9,000,000.00", "-99,999,999,999.99", "-99,989,765,432.10"}}};
        for (const auto &[pages, figures] : reports) {
            const QString pdf = book->folder() + QStringLiteral("/figures.pdf");
            QVERIFY(Report::writePdf(pages, pdf));
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(20000));
            const QString said = QString::fromUtf8(text.readAllStandardOutput());
            for (const QString &figure : figures)
                QVERIFY2(said.contains(figure), qPrintable(figure + QStringLiteral(" in:\n") + said));
            QVERIFY2(!said.contains(QChar(0x2026)), qPrintable(said)); // nothing ends in "…"
        }
    }

    void aPdfThatCannotBeWrittenLeavesTheOldOne()
    {
        ledger(1);
        const QString pdf = book->folder() + QStringLiteral("/kept.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Two targets that cannot be written: a path that is itself a folder, and a file in a
        // folder that does not exist. Both must be reported by the return value.
        QVERIFY(!Report::writePdf(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31)), book->folder())); // a folder
        QVERIFY(!Report::writePdf({}, QStringLiteral("/nonexistent-folder/x.pdf")));
        QVERIFY(Report::writePdf(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31)), pdf));
        // The old content was three bytes long, so a larger file shows that the new PDF took its
        // place.
        QVERIFY(QFile(pdf).size() > 3);
        // The star after the name also matches files whose names begin with kept.pdf, so a working
        // file left under such a name would show up here.
        QCOMPARE(QDir(book->folder()).entryList({QStringLiteral("kept.pdf*")}, QDir::Files),
                 QStringList{"kept.pdf"}); // nothing left beside
    }

    void thePdfSaysWhatThePagesSay()
    {
        ledger(61);
        const QString pdf = book->folder() + QStringLiteral("/cashflow.pdf");
        QVERIFY(Report::writePdf(cashFlow(QDate(2026, 3, 1), QDate(2026, 12, 31)), pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        const QString said = QString::fromUtf8(text.readAllStandardOutput());
        // The expected texts come from both pages: INV-60 is in the last row of the first page,
        // Vendor 61 in the only row of the second, next to the summary.
        for (const char *expected : {"Tillbook", "Vendor 61", "Expenses", "Credits", "-10.25", "INV-60", "$ Balance"})
            QVERIFY2(said.contains(QString::fromLatin1(expected)), expected);
        // pdftotext ends each page with a form feed, so their number is the number of pages.
        QCOMPARE(said.count(QChar('\f')), 2); // two pages
    }

    // Each text of the PDF stands where the page placed it, figures ending at their column's
    // right edge, and every name reads back as it is: in the standard type, or, for a name with
    // letters beyond it, with the fonts embedded. The logo is stored once for every page.
    void aPdfPlacesEachTextWhereItWasLaidOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("font"); // as a reader lists the file's fonts
        // Besides accented letters the name has parentheses and a backslash, which have a meaning
        // of their own inside a PDF string and must be escaped to read back unchanged.
        QTest::newRow("standard type") << QStringLiteral("Café (Ünï) € \\ 5") << QStringLiteral("Helvetica");
        QTest::newRow("letters beyond it") << QStringLiteral("Łódź Ωmega (5)") << QStringLiteral("LiberationSans");
    }
    void aPdfPlacesEachTextWhereItWasLaidOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, font);
        ledger(61);
        // Entry 60 is the last row of the first page; the 61st puts one row on a second page, so
        // both pages get checked.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = '%1' WHERE Flx_Codigo = 60").arg(name)});
        BookData &data = book->open();
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        CashFlowReport::select(query, data.ledger, QDate(2026, 3, 1), QDate(2026, 12, 31));
        QImage logo(40, 30, QImage::Format_ARGB32);
        // Half transparent, so the PDF has to store the transparency along with the colours.
        logo.fill(QColor(200, 30, 30, 128));
        Report::Pagination run(CashFlowReport::layout("03/01/2026", "12/31/2026", logo), query, kMoment);
        const QString pdf = book->folder() + QStringLiteral("/placed.pdf");
        // The file is written from a pagination, page by page. The same report is then laid out
        // whole, and its pages say where each text should stand.
        QVERIFY(Report::writePdf(run, pdf));
        const QList<Report::Page> pages = CashFlowReport::layout("03/01/2026", "12/31/2026", logo).run(query, kMoment);
        QCOMPARE(pages.size(), 2);
        // Runs a tool and returns what it printed. If it wrote anything to its error output, that
        // text is returned with a mark in front, so the checks that follow fail and the messages
        // can show the complaint.
        const auto output = [](const QString &program, const QStringList &arguments) {
            QProcess tool;
            tool.start(program, arguments);
            tool.waitForFinished(20000);
            const QString complaints = QString::fromUtf8(tool.readAllStandardError());
            return complaints.isEmpty() ? QString::fromUtf8(tool.readAllStandardOutput())
                                        : QStringLiteral("complained: ") + complaints;
        };
        const QString html = output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // The part before the first page element is the document's head and is dropped, which
        // leaves one piece for each page, in page order.
        const QStringList sheets = html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1);
        QCOMPARE(sheets.size(), pages.size());
        const QRegularExpression word(
            QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
        // Boxes are in millimetres and the tool reports points, at 72 points to 25.4 mm.
        constexpr double kPt = 72 / 25.4;
        int checked = 0;
        for (int i = 0; i < pages.size(); ++i) {
            for (const Report::Placed &p : pages[i].placed) {
                // The tool lists single words, so a text with a space would match none of them.
                // Centred texts are left out because neither of their edges is fixed by the box.
                if (p.kind != Report::Placed::Text || p.text.isEmpty() || p.text.contains(QLatin1Char(' '))
                    || p.align == Report::Align::Centre)
                    continue;
                // Right-aligned texts, as the figures are, are compared at their right edge with
                // the word's xMax; the others at their left edge with its xMin.
                const double edge = (p.align == Report::Align::Right ? p.box.right() : p.box.left()) * kPt;
                bool found = false;
                for (const QRegularExpressionMatch &w : word.globalMatch(sheets[i])) {
                    const double middle = (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2;
                    const double x = w.captured(p.align == Report::Align::Right ? 3 : 1).toDouble();
                    // A word counts when its text is the same after HTML escaping, its edge is
                    // within 0.6 points and its middle lies between the top and bottom of the box.
                    // The middle is used so that the height reported for the word does not have to
                    // fit the box.
                    found = found
                            || (w.captured(5) == p.text.toHtmlEscaped() && std::abs(x - edge) < 0.6 && middle > p.box.top() * kPt
                                && middle < p.box.bottom() * kPt);
                }
                QVERIFY2(found, qPrintable(QStringLiteral("page %1: '%2' at %3 pt").arg(i + 1).arg(p.text).arg(edge)));
                ++checked;
            }
        }
        // Guards against a loop that skipped nearly everything. 61 rows with a date, two figures
        // and a document number have 244 texts without a space.
        QVERIFY2(checked > 150, qPrintable(QString::number(checked)));
        const QString text = output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(name), qPrintable(text));
        QVERIFY2(output(QStringLiteral("pdffonts"), {pdf}).contains(font), qPrintable(output(QStringLiteral("pdffonts"), {pdf})));
        // the logo and its transparency, on both pages, stored once
        const QStringList images = output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        QSet<QString> objects;
        // Runs of blanks are reduced to one, so the eleventh field is the object number. A single
        // number over all the lines shows that the pages share one stored logo.
        for (const QString &line : images)
            objects << line.simplified().section(QLatin1Char(' '), 10, 10);
        QCOMPARE(images.size(), 4);
        QCOMPARE(objects.size(), 1);
    }
};

// Supplies main() with a Qt application object, which the font measuring and the pictures need.
// The moc file included after it holds the meta-object code of the class, as the class is defined
// in this source and not in a header.
QTEST_MAIN(TestReports)
#include "test_reports.moc"
