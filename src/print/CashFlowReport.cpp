#include "print/CashFlowReport.h"

#include "core/Connection.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/MoneyAccounts.h"
#include "core/Query.h"
#include "core/Schema.h"
#include "core/Table.h"
#include "core/Transfers.h"
#include "print/Mask.h"

namespace {
using Report::Align;
using Report::Band;
using Report::Item;

const Report::Font kTitle{QStringLiteral("Tahoma"), 14, true};
const Report::Font kHeading{QStringLiteral("Tahoma"), 9, true};
const Report::Font kPlain9{QStringLiteral("Tahoma"), 9, false};
const Report::Font kRow{QStringLiteral("Tahoma"), 8, false};
const Report::Font kRowArial{QStringLiteral("Arial"), 8, false};
const Report::Font kEquals{QStringLiteral("Arial"), 10, false};
const Report::Font kSystem{QStringLiteral("Arial"), 8, false};

// An entry's balance as the ledger's running sum, whatever the book's stored balances hold (a
// balance update cut short, or a book another program wrote): the opening balances of the money
// accounts counted, then the sum, in whole cents, of every amount of theirs before the range
// (entries without a date come first), then of the range's own amounts up to the entry, in ledger
// order.
QString balanceOf(const QString &ledgerOrder, const QString &belongs, qint64 openingCents)
{
    const QString cents = Money::sqlCents(LedgerColumn::amount);
    return QStringLiteral("(%4 + (SELECT coalesce(sum(%1), 0) FROM Fluxo WHERE (%3 IS NULL OR %3 COLLATE NOCASE < :pDataIni)"
                          " AND %5) + sum(%1) OVER (ORDER BY %2 ROWS UNBOUNDED PRECEDING)) / 100.0")
        .arg(cents, ledgerOrder, LedgerColumn::dueDate)
        .arg(openingCents)
        .arg(belongs);
}
}

QList<FieldDef> CashFlowReport::fields()
{
    // what the layout prints and totals, and nothing more: a million rows read are a million
    // values made for each column read
    QList<FieldDef> read;
    for (const FieldDef &column : Schema::fieldsOf("Fluxo"))
        if (QList<QLatin1String>{LedgerColumn::dueDate, LedgerColumn::vendorName, LedgerColumn::amount, LedgerColumn::balance,
                                 LedgerColumn::paidDate, LedgerColumn::invoice, LedgerColumn::debit, LedgerColumn::credit}
                .contains(column.name))
            read << column;
    return read;
}

void CashFlowReport::select(Query &query, const Table &ledger, const QDate &from, const QDate &to,
                            std::optional<qint64> moneyAccount)
{
    const QList<MoneyAccount> accounts = MoneyAccounts::all(ledger.connection().handle());
    QString belongs = QStringLiteral("1");
    qint64 opening = 0;
    for (const MoneyAccount &a : accounts)
        if (!moneyAccount || a.code == *moneyAccount)
            opening += a.opening.cents();
    if (moneyAccount)
        belongs = MoneyAccounts::sqlBelongsTo(accounts, *moneyAccount, LedgerColumn::savingsAccountNumber);
    QStringList columns;
    for (const FieldDef &column : fields()) {
        if (column.name == LedgerColumn::balance)
            columns << balanceOf(ledger.orderClause(), belongs, opening) + QStringLiteral(" AS ") + column.name;
        else if (column.name == LedgerColumn::debit || column.name == LedgerColumn::credit)
            // what the Expenses and Credits totals add: money moved between accounts is neither
            columns << QStringLiteral("CASE WHEN %1 THEN %2 END AS %2")
                           .arg(Transfers::sqlNoTransfer(LedgerColumn::accountCode), column.name);
        else
            columns << column.name;
    }
    query.close();
    query.sql().clear();
    query.sql().add(QStringLiteral("Select %1 from Fluxo").arg(columns.join(QStringLiteral(", "))));
    query.sql().add(
        QStringLiteral("WHERE %1 COLLATE NOCASE BETWEEN :pDataIni AND :pDataFin AND %2").arg(LedgerColumn::dueDate, belongs));
    query.sql().add(QStringLiteral("order by %1").arg(ledger.orderClause()));
    // both days belong to the range: the book keeps days as "yyyy-mm-dd", which sorts before the
    // same day with a time
    query.param(QStringLiteral("pDataIni")).setAsString(Format::storedDate(from));
    query.param(QStringLiteral("pDataFin")).setAsDateTime(QDateTime(to, QTime(23, 59, 59)));
    query.open();
}

Report::Layout CashFlowReport::layout(const QString &fromText, const QString &toText, const QImage &logo,
                                      const QString &moneyAccountText)
{
    using namespace Report;
    Layout report;

    Band header{Band::PageHeader, 25.1, false, true, {}};
    header.items << picture(4.5, 2.1, 14.6, 14.0, logo) << label("title", "Tillbook", 26.2, 3.2, 27.8, kTitle, Align::Left)
                 << label("fromDate", "", 23.5, 10.6, 13.8, kPlain9, Align::Right, true)
                 << label("toWord", "to", 38.4, 10.6, 3.7, kPlain9, Align::Left)
                 << label("toDate", "", 43.1, 10.6, 13.8, kPlain9, Align::Left, true)
                 << label("dateHeading", "Date", 0.0, 19.8, 15.1, kHeading, Align::Centre)
                 << label("vendorHeading", "Vendor", 15.6, 19.8, 43.4, kHeading, Align::Left)
                 << label("amountHeading", "$ Amount", 60.1, 19.8, 41.0, kHeading, Align::Right)
                 << label("balanceHeading", "$ Balance", 102.1, 19.8, 19.6, kHeading, Align::Centre)
                 << label("paidDateHeading", "Paid Date", 124.4, 19.8, 34.9, kHeading, Align::Centre)
                 << label("invoiceHeading", "Invoice/Doc #", 159.8, 19.8, 25.9, kHeading, Align::Centre);
    // a report of one money account says which, between the dates and the letterhead
    if (!moneyAccountText.isEmpty()) {
        Item account = label("moneyAccount", "", 60.0, 10.6, 58.0, kHeading, Align::Left);
        account.text = moneyAccountText;
        header.items << account;
    }

    Band row{Band::Row, 3.7, false, false, {}};
    row.items << field(LedgerColumn::dueDate, 0.0, 0, 15.1, kRow, Align::Centre, {}, "Date")
              << field(LedgerColumn::vendorName, 15.6, 0, 43.4, kRow, Align::Left, {}, "Vendor")
              << field(LedgerColumn::amount, 84.1, 0, 16.9, kRowArial, Align::Right, Mask::kSigned, "Amount")
              << field(LedgerColumn::balance, 102.1, 0, 19.6, kRow, Align::Right, Mask::kSigned, "Balance")
              << field(LedgerColumn::paidDate, 124.4, 0, 34.9, kRow, Align::Centre, {}, "Paid Date")
              << field(LedgerColumn::invoice, 159.8, 0, 25.9, kRow, Align::Right, {}, "Invoice/Doc #");

    Band summary{Band::Summary, 19.3, false, false, {}};
    summary.items << label("totalsHeading", "Totals", 27.5, 2.1, 10.1, kHeading, Align::Left, true)
                  << label("expensesLabel", "Expenses", 8.5, 7.9, 17.2, kHeading, Align::Right)
                  << label("expensesEquals", "=", 26.2, 7.9, 2.4, kEquals, Align::Left)
                  << sum("expensesTotal", LedgerColumn::debit, 29.4, 7.9, 21.7, kPlain9, Mask::kSigned, "Expenses")
                  << label("creditsLabel", "Credits", 8.5, 12.7, 17.2, kHeading, Align::Right)
                  << label("creditsEquals", "=", 26.2, 12.7, 2.4, kEquals, Align::Left)
                  << sum("creditsTotal", LedgerColumn::credit, 29.6, 12.7, 21.4, kPlain9, Mask::kSigned, "Credits");

    Band footer{Band::PageFooter, 4.5, true, false, {}};
    footer.items << label("footerName", "Tillbook", 0.0, 0.5, 44.7, {QStringLiteral("Arial"), 7, true}, Align::Left)
                 << system("printedAt", Item::DateTime, 149.5, 0.0, 25.7, kSystem, Align::Centre)
                 << system("pageNumber", Item::PageNumber, 176.7, 0.0, 10.3, kSystem, Align::Centre);

    report.bands << header << row << summary << footer;
    report.beforePrint = [fromText, toText](Run &run) {
        run.item(QStringLiteral("fromDate")).text = fromText;
        run.item(QStringLiteral("toDate")).text = toText;
    };
    report.rowAfterPrint = [](Run &run) {
        if (run.rowsOnPage() == 60) // a page holds at most 60 rows
            run.newPage();
    };
    return report;
}
