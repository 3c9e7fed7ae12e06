/*
 * Asks for a date range and a money account and previews the cash-flow report for them. The event
 * handler fills in the dates once, at the first activation. Print calls run, which selects the
 * rows into the member query reportRows and lays them out, then hands the pages and the same query
 * to the preview. As the query keeps no row it has read, each Print selects afresh.
 */
#include "ui/windows/CashFlowDatesDialog.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "ui/windows/ReportPreview.h"
#include "print/CashFlowReport.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "print/Pictures.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>

CashFlowDatesDialog::CashFlowDatesDialog(QWidget *parent)
    : FormWindow(QStringLiteral("Select Dates"), Pictures::picture(Pictures::Reports), QSize(250, 267), parent,
                 FrameStyle{.titlePixels = 21})
    , reportRows(bookData->connection, QStringLiteral("reportRows"), CashFlowReport::fields(), this)
{
    setObjectName(QStringLiteral("cashFlowDatesDialog"));
    reportRows.setReadOnce(true); // the first page shows before the last row is read, and no row is kept
    QWidget *area = body();
    fromDate = Look::placed<DBDateEdit>(area, "fromDate", QRect(40, 28, 130, 24), QStringLiteral("Starting"));
    toDate = Look::placed<DBDateEdit>(area, "toDate", QRect(40, 76, 130, 24), QStringLiteral("Ending"));
    moneyAccountList =
        Look::placed<QComboBox>(area, "moneyAccountList", QRect(40, 124, 190, 24), QStringLiteral("&Money account"));
    moneyAccountList->setAccessibleName(QStringLiteral("Money account"));
    moneyAccountList->addItem(QStringLiteral("All money accounts"));
    for (const MoneyAccount &account : MoneyAccounts::all(bookData->connection.handle()))
        moneyAccountList->addItem(MoneyAccounts::title(account), account.code);
    QPushButton *printButton = buttons()->addButton(QStringLiteral("printButton"), QStringLiteral("Print"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(printButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Set by hand so that Tab goes from the choices straight to Print, in the order they are
    // filled in.
    setTabOrder(fromDate, toDate);
    setTabOrder(toDate, moneyAccountList);
    setTabOrder(moneyAccountList, printButton);
    fromDate->setFocus();
}

// The exchange sets m_offered and gives back its old value: false at the first activation, so the
// dates are offered, and true afterwards. It stands after the type check, so other events do not
// use up the one offer.
bool CashFlowDatesDialog::event(QEvent *event)
{
    // at the first showing, the last seven days; afterwards what the user typed stays (after a
    // refused date, after a preview)
    if (event->type() == QEvent::WindowActivate && !std::exchange(m_offered, true))
        offerLastWeek();
    return FormWindow::event(event);
}

// The range ends today and starts seven days earlier: on the 15th it runs from the 8th to the
// 15th.
void CashFlowDatesDialog::offerLastWeek()
{
    const QDate today = Clock::today();
    fromDate->setDate(today.addDays(-7));
    toDate->setDate(today);
}

// Both dates are read before the query is touched. The select must come before the pagination is
// built, because the pagination works on reportRows.
std::unique_ptr<Report::Pagination> CashFlowDatesDialog::run()
{
    const QDate from = fromDate->typedDate();
    const QDate to = toDate->typedDate();
    BusyCursor busy;
    const QVariant account = moneyAccountList->currentData(); // none: every money account
    CashFlowReport::select(reportRows, bookData->ledger, from, to,
                           account.isValid() ? std::optional(account.toLongLong()) : std::nullopt);
    Report::Layout layout = CashFlowReport::layout(fromDate->text(), toDate->text(), Pictures::reportLogo(),
                                                   account.isValid() ? moneyAccountList->currentText() : QString());
    // Has to be done before the layout is moved into the pagination on the next line; after that
    // the local one is no longer usable.
    layout.withLetterhead(bookData->letterhead());
    return std::make_unique<Report::Pagination>(std::move(layout), reportRows, Clock::now());
}

// If run throws, no preview opens and the dialog stays with the user's entries. The preview takes
// over the pages, while the rows remain the dialog's own member.
void CashFlowDatesDialog::print()
{
    std::unique_ptr<Report::Pagination> pages = run();
    Report::preview(std::move(pages), reportRows, QStringLiteral("Tillbook - Cash Flow"), this,
                    Report::fileName(QStringLiteral("Cash Flow"), fromDate->date(), toDate->date()));
}
