/*
 * Selects the ledger entries of one account or one vendor within a range of due dates, and builds
 * the layout that prints them with a total. The two kinds share their columns and bands; they
 * differ in the column selected by and in small shifts of the heading. select() leaves the query
 * open for a run to read. The layout's dates and subject start empty and are filled in by name
 * when the run begins.
 */
#include "print/TransactionsReport.h"

#include "core/Format.h"
#include "core/Query.h"
#include "print/Mask.h"

void TransactionsReport::select(Query &query, Kind kind, qint64 code, const QDate &from, const QDate &to)
{
    const bool account = kind == Kind::Account;
    // The query may still be open from an earlier selection, so it is closed and its old text
    // cleared before new lines are added.
    query.close();
    query.sql().clear();
    query.sql().add(account ? QStringLiteral("SELECT * FROM Fluxo WHERE %1 = :pconta").arg(LedgerColumn::accountCode)
                            : QStringLiteral("SELECT * FROM Fluxo WHERE %1 = :pcod").arg(LedgerColumn::vendorCode));
    // Both places marked %1 receive the due date column. BETWEEN includes its two ends, and a
    // range whose start lies after its end selects nothing.
    query.sql().add(QStringLiteral("AND %1 BETWEEN :pDataIni AND :pDataFin ORDER BY %1").arg(LedgerColumn::dueDate));
    query.param(account ? QStringLiteral("pconta") : QStringLiteral("pcod")).setAsInteger(code);
    // both days belong to the range (see the cash-flow report)
    query.param(QStringLiteral("pDataIni")).setAsString(Format::storedDate(from));
    // The last second of the day: a bound at midnight would stop where the last day begins.
    query.param(QStringLiteral("pDataFin")).setAsDateTime(QDateTime(to, QTime(23, 59, 59)));
    query.open();
}

Report::Layout TransactionsReport::layout(Kind kind, const QString &fromText, const QString &toText, const QString &name,
                                          const QImage &logo)
{
    using namespace Report;
    const bool account = kind == Kind::Account;
    const Font title{QStringLiteral("Arial"), 14, true};
    const Font plain9{QStringLiteral("Arial"), 9, false};
    const Font heading{QStringLiteral("Arial"), 10, true};
    const Font row{QStringLiteral("Arial"), 8, false};
    const Font small{QStringLiteral("Arial"), 7, false};
    // the vendor's heading sits a little to the left
    const double shift = account ? 0.0 : -1.8;

    Layout report;
    Band header{Band::PageHeader, 30.2, false, true, {}};
    // The empty labels are filled by beforePrint below, which finds them by these names; a name
    // changed here must be changed there too.
    header.items << picture(account ? 9.0 : 8.2, 3.2, account ? 14.0 : 13.8, 14.6, logo)
                 << label("title", "Transactions ", 29.6 + shift, 0.8, 34.1, title, Align::Left)
                 << label("fromDate", "", 25.9 + shift, 7.1, 15.1, plain9, Align::Centre, true)
                 << label("toWord", "To", account ? 42.9 : 41.0, 7.1, 5.0, plain9, Align::Centre)
                 << label("toDate", "", account ? 49.2 : 47.4, 7.1, 15.1, plain9, Align::Centre, true)
                 << label("subject", "", 25.9 + shift, account ? 12.7 : 12.2, 110.3, title, Align::Left)
                 << label("dateHeading", "Date", 0.5, 25.1, 15.9, heading, Align::Centre)
                 << label("vendorHeading", "Vendor", 17.5, 25.1, 46.3, heading, Align::Left)
                 << label("amountHeading", "$ Amount", 65.1, 25.1, 28.8, heading, Align::Centre)
                 << label("paidDateHeading", "Paid Date", 95.5, 25.4, 24.6, heading, Align::Centre)
                 << label("invoiceHeading", "Invoice #", 121.4, 25.4, 26.7, heading, Align::Centre)
                 << label("notesHeading", "Notes", 149.2, 25.4, 39.7, heading, Align::Left);
    Band rows{Band::Row, 3.7, false, false, {}};
    // Each field has the left edge and width of its heading above, so a column is moved by
    // changing both. The last argument is the column's title in the CSV.
    rows.items << field(LedgerColumn::dueDate, 0.5, 0, 15.9, row, Align::Right, {}, "Date")
               << field(LedgerColumn::vendorName, 17.5, 0, 46.3, row, Align::Left, {}, "Vendor")
               << field(LedgerColumn::amount, 65.1, 0, 28.8, row, Align::Right, Mask::kSigned, "Amount")
               << field(LedgerColumn::paidDate, 95.5, 0, 24.6, row, Align::Right, {}, "Paid Date")
               << field(LedgerColumn::invoice, 121.4, 0, 26.7, row, Align::Right, {}, "Invoice #")
               << field(LedgerColumn::notes, 149.2, 0, 39.7, row, Align::Left, {}, "Notes");
    Band summary{Band::Summary, 4.8, false, false, {}};
    // The total's box ends at 94.2 mm, close to the amount column's right edge at 93.9, and
    // reaches further left to leave room for larger figures.
    summary.items << label("totalLabel", "Total :", 47.4, 0.0, 9.3, {QStringLiteral("Arial"), 10, false}, Align::Right)
                  << sum("total", LedgerColumn::amount, 57.4, 0.0, 36.8, heading, Mask::kSigned, "Total");
    Band footer{Band::PageFooter, 4.0, true, false, {}};
    // The time's box is narrower than its text and grows to the left, so its right edge stays at
    // 181 mm, clear of the page number.
    footer.items << label("footerName", "Tillbook", 0.0, 0.5, 13.0, {QStringLiteral("Arial"), 7, true}, Align::Left)
                 << system("printedAt", Item::DateTime, 167.8, 0.3, 13.2, small, Align::Right, true)
                 << system("pageNumber", Item::PageNumber, 181.8, 0.3, 8.7, small, Align::Right, true);
    report.bands << header << rows << summary << footer;
    // The texts are captured as copies, because the layout is run after this function has
    // returned.
    report.beforePrint = [fromText, toText, name](Run &run) {
        run.item(QStringLiteral("fromDate")).text = fromText;
        run.item(QStringLiteral("subject")).text = name;
        run.item(QStringLiteral("toDate")).text = toText;
    };
    report.rowAfterPrint = [](Run &run) {
        // The header ends at 42.9 mm and 59 rows of 3.7 mm reach 261.2, within the limit of 262.7;
        // a 60th would pass it. After exactly 59 rows the total goes to a page of its own.
        if (run.rowsOnPage() == 59) // a page holds at most 59 rows
            run.newPage();
    };
    return report;
}
