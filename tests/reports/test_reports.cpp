// The report engine and the cash-flow report, on a real book, without a window.
#include "TestBook.h"
#include "data/Query.h"
#include "reports/RelFluxo.h"
#include "reports/RelTransaction.h"
#include "reports/RelacionaContas.h"
#include "reports/RelacionaVendors.h"
#include "reports/engine/Mask.h"
#include "reports/engine/Painter.h"

#include <QFile>
#include <QProcess>

namespace {
const QDateTime kMoment(QDate(2026, 3, 20), QTime(14, 30, 5));

// The rows of one page: the texts of one column, in order.
QStringList column(const Report::Page &page, const QString &name)
{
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
    QFile reference(QStringLiteral(TILLBOOK_TEST_REFERENCES "/") + name);
    if (qEnvironmentVariableIsSet("WRITE_REFERENCE") && reference.open(QIODevice::WriteOnly)) {
        reference.write(dumped.toUtf8());
        reference.close();
    }
    QVERIFY2(reference.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("the reference %1 is missing").arg(name)));
    QCOMPARE(dumped, QString::fromUtf8(reference.readAll()));
}

QString textOf(const QList<Report::Page> &pages, const QString &name)
{
    for (const Report::Page &page : pages)
        for (const Report::Placed &p : page.placed)
            if (p.name == name)
                return p.text;
    return QStringLiteral("<none>");
}
}

class TestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // n entries from 1 March 2026 on, one a day, alternating debits and credits
    void ledger(int n)
    {
        QStringList statements{QStringLiteral("BEGIN")};
        for (int i = 0; i < n; ++i) {
            const bool debit = i % 2 == 0;
            const double amount = debit ? -(10 + i) - 0.25 : 20 + i;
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
        Tdm &data = book->open();
        Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
        RelFluxo::select(query, from, to);
        Report::Layout layout = RelFluxo::layout(from.toString("MM/dd/yyyy"), to.toString("MM/dd/yyyy"), QImage());
        return layout.run(query, kMoment);
    }

private slots:
    void init() { book = std::make_unique<TestBook>(); }
    void cleanup() { book.reset(); }

    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("printed");
        QTest::newRow("grouped") << "#,##0.00" << QVariant(1234567.5) << "1,234,567.50";
        QTest::newRow("negative, one section") << "#,##0.00" << QVariant(-1234.5) << "-1,234.50";
        QTest::newRow("negative with its minus") << "#,##0.00;-#,##0.00" << QVariant(-5.0) << "-5.00";
        QTest::newRow("negative without sign") << "#,##0.00;#,##0.00" << QVariant(-5.0) << "5.00";
        QTest::newRow("empty") << "#,##0.00;-#,##0.00" << QVariant() << "0.00";
        QTest::newRow("almost nothing below zero") << "#,##0.00;-#,##0.00" << QVariant(-0.004) << "0.00";
        QTest::newRow("rounded up") << "#,##0.00" << QVariant(0.005) << "0.01";
        QTest::newRow("no grouping") << "0.00" << QVariant(1234.5) << "1234.50";
        QTest::newRow("whole") << "#,##0" << QVariant(1234.4) << "1,234";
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
        QTest::newRow("none: one empty row") << 0 << QList<int>{1} << 1;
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
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 1), QDate(2026, 12, 31));
        QCOMPARE(pages.size(), rowsPerPage.size());
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(column(pages[p], QStringLiteral("Flx_Data")).size(), rowsPerPage[p]);
            QCOMPARE(column(pages[p], QStringLiteral("QRLabel1")), QStringList{"Tillbook"}); // the header on every page
            QCOMPARE(column(pages[p], QStringLiteral("QRSysData2")), QStringList{QString::number(p + 1)});
            QCOMPARE(column(pages[p], QStringLiteral("QRExpr1")).size(), p + 1 == summaryPage ? 1 : 0);
        }
        if (entries == 0) {
            QCOMPARE(column(pages[0], QStringLiteral("Flx_Valor")), QStringList{"0.00"});
            QCOMPARE(column(pages[0], QStringLiteral("Flx_ValorPrevisto")), QStringList{"0.00"});
            QCOMPARE(textOf(pages, QStringLiteral("QRExpr1")) + "|" + textOf(pages, QStringLiteral("QRExpr2")),
                     QStringLiteral("0.00|0.00"));
        }
    }

    void bothEndsOfTheRangeAndTheTotals()
    {
        ledger(10);
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Data = Flx_Data || ' 10:00:00' WHERE Flx_Codigo = 7")});
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 3), QDate(2026, 3, 7));
        QCOMPARE(column(pages[0], QStringLiteral("Flx_Documento")),
                 (QStringList{"INV-3", "INV-4", "INV-5", "INV-6", "INV-7"}));
        const QString range = "Flx_Codigo BETWEEN 3 AND 7";
        QCOMPARE(textOf(pages, QStringLiteral("QRExpr1")),
                 Mask::format("#,##0.00;-#,##0.00", book->value("SELECT sum(Flx_Debito) FROM Fluxo WHERE " + range).toDouble()));
        QCOMPARE(textOf(pages, QStringLiteral("QRExpr2")),
                 Mask::format("#,##0.00;-#,##0.00", book->value("SELECT sum(Flx_Credito) FROM Fluxo WHERE " + range).toDouble()));
        QCOMPARE(textOf(pages, QStringLiteral("QRExpr1")), QStringLiteral("-42.75"));
        QCOMPARE(textOf(pages, QStringLiteral("QRLabel8")) + " to " + textOf(pages, QStringLiteral("QRLabel9")),
                 QStringLiteral("03/03/2026 to 03/07/2026"));
    }

    // The whole layout, item by item, against the reference checked in beside this test.
    void cashFlowLayoutIsTheReference()
    {
        ledger(3);
        compareWithReference(Report::dump(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31))), QStringLiteral("cashflow.txt"));
    }

    // Transactions of one account: 59 rows a page, amounts and total as magnitudes.
    void transactionsPages_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("none: one empty row") << 0 << QList<int>{1};
        QTest::newRow("59") << 59 << QList<int>{59, 0};
        QTest::newRow("60") << 60 << QList<int>{59, 1};
    }
    void transactionsPages()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, rowsPerPage);
        ledger(entries);
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = 2"),
                   QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_AccCodigo, Flx_Valor) VALUES (999, '2026-03-02', 3, -7)")});
        Tdm &data = book->open();
        Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
        RelTransaction::select(query, RelTransaction::Kind::Account, 2, QDate(2026, 3, 1), QDate(2026, 12, 31));
        const QList<Report::Page> pages =
            RelTransaction::layout(RelTransaction::Kind::Account, "03/01/2026", "12/31/2026", "Grocery", QImage()).run(query, kMoment);
        QCOMPARE(pages.size(), rowsPerPage.size());
        for (int p = 0; p < pages.size(); ++p)
            QCOMPARE(column(pages[p], QStringLiteral("Flx_Valor")).size(), rowsPerPage[p]);
        QCOMPARE(textOf(pages, QStringLiteral("QRLabel13")), QStringLiteral("Grocery"));
        const double total = book->value("SELECT coalesce(sum(Flx_Valor), 0) FROM Fluxo WHERE Flx_AccCodigo = 2").toDouble();
        QCOMPARE(textOf(pages, QStringLiteral("QRExpr1")), Mask::format("#,##0.00;#,##0.00", total));
        for (const Report::Page &page : pages)
            for (const QString &amount : column(page, QStringLiteral("Flx_Valor")))
                QVERIFY2(!amount.startsWith('-'), qPrintable(amount)); // magnitudes
    }

    void transactionsLayoutsAreTheReference()
    {
        ledger(3);
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = 2, Flx_DestinatarioCodigo = 5, Flx_Obs = 'monthly'")});
        Tdm &data = book->open();
        Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
        QString dumped;
        for (const auto kind : {RelTransaction::Kind::Account, RelTransaction::Kind::Vendor}) {
            RelTransaction::select(query, kind, kind == RelTransaction::Kind::Account ? 2 : 5, QDate(2026, 3, 1), QDate(2026, 3, 31));
            dumped += Report::dump(RelTransaction::layout(kind, "03/01/2026", "03/31/2026", "Grocery", QImage()).run(query, kMoment));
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
        for (int v = 1; v <= vendors; ++v)
            statements << QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Fone1) VALUES (%1, 'Vendor %2', '555-%1')")
                              .arg(v)
                              .arg(v, 3, 10, QLatin1Char('0'));
        statements << QStringLiteral("COMMIT");
        book->sql(statements);
        Tdm &data = book->open();
        if (vendors > 0)
            data.tbFornecedores.Locate(QStringLiteral("For_Codigo"), 2);
        const QList<Report::Page> pages = RelacionaVendors::layout(QImage()).run(data.tbFornecedores, kMoment);
        QCOMPARE(pages.size(), rowsPerPage.size());
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(column(pages[p], QStringLiteral("For_Razao")).size(), rowsPerPage[p]);
            QCOMPARE(column(pages[p], QStringLiteral("QRLabel1")), QStringList{"Vendors"});
            const bool last = p + 1 == pages.size();
            QCOMPARE(column(pages[p], QStringLiteral("QRSysData1")), last ? QStringList{QString::number(p + 1)} : QStringList{});
        }
        if (vendors > 0)
            QCOMPARE(data.tbFornecedoresFor_Codigo->AsInteger(), 2); // the shared table is left where it was
    }

    void listingsAreTheReferences()
    {
        book->sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Fone1, For_Fax, For_Contato) VALUES "
                                  "(1, 'Acme Supply', '555-0101', '555-0102', 'Ann Lee'), (2, 'City Power', '555-0200', NULL, NULL)")});
        Tdm &data = book->open();
        compareWithReference(Report::dump(RelacionaContas::layout(QImage()).run(data.tbContas, kMoment))
                                 + Report::dump(RelacionaVendors::layout(QImage()).run(data.tbFornecedores, kMoment)),
                             QStringLiteral("listings.txt"));
    }

    void csvHoldsTheRowsAndTheTotals()
    {
        ledger(3);
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'Smith, Jones & \"Co\"' WHERE Flx_Codigo = 2")});
        const QString csv = Report::csv(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31)));
        QCOMPARE(csv, QStringLiteral("Date,Vendor,Amount,Balance,Paid Date,Invoice/Doc #\n"
                                     "03/01/2026,Vendor 1,-10.25,0.00,,INV-1\n"
                                     "03/02/2026,\"Smith, Jones & \"\"Co\"\"\",21.00,1.50,,INV-2\n"
                                     "03/03/2026,Vendor 3,-12.25,3.00,,INV-3\n"
                                     "Expenses,-22.50\n"
                                     "Credits,21.00\n"));
    }

    void csvOfAnEmptyRangeHasNoRows()
    {
        ledger(2);
        QCOMPARE(Report::csv(cashFlow(QDate(2027, 1, 1), QDate(2027, 1, 31))),
                 QStringLiteral("Date,Vendor,Amount,Balance,Paid Date,Invoice/Doc #\nExpenses,0.00\nCredits,0.00\n"));
    }

    // A value with line breaks or too long for its column stays one line in its box.
    void valuesStayInTheirColumns()
    {
        ledger(2);
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Destinatario = 'two' || char(13) || char(10) || 'lines', "
                                  "Flx_Documento = 'a' || char(13) || 'b' WHERE Flx_Codigo = 1")});
        const QList<Report::Page> pages = cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(column(pages[0], QStringLiteral("Flx_Destinatario")).first(), QStringLiteral("two lines"));
        for (const Report::Page &page : pages)
            for (const Report::Placed &p : page.placed)
                if (p.band == Report::Band::Row)
                    QVERIFY(p.clipped);
        QCOMPARE(Report::csv(pages).section('\n', 1, 1), QStringLiteral("03/01/2026,two lines,-10.25,0.00,,a b"));
    }

    void aPdfThatCannotBeWrittenLeavesTheOldOne()
    {
        ledger(1);
        const QString pdf = book->folder() + QStringLiteral("/kept.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(!Report::writePdf(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31)), book->folder()));  // a folder
        QVERIFY(!Report::writePdf({}, QStringLiteral("/nonexistent-folder/x.pdf")));
        QVERIFY(Report::writePdf(cashFlow(QDate(2026, 3, 1), QDate(2026, 3, 31)), pdf));
        QVERIFY(QFile(pdf).size() > 3);
        QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));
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
        for (const char *expected : {"Tillbook", "Vendor 61", "Expenses", "Credits", "-10.25", "INV-60", "$ Balance"})
            QVERIFY2(said.contains(QString::fromLatin1(expected)), expected);
        QCOMPARE(said.count(QChar('\f')), 2); // two pages
    }
};

QTEST_MAIN(TestReports)
#include "test_reports.moc"
