/*
 * Asks for a date range and previews the month-by-month report for it. The Print button runs
 * print(), which takes its figures from report(); a reversed range makes report() throw out to the
 * guarded click handler. The pages, the file name and the CSV all come from that one set of
 * figures, so they agree with one another.
 */
#include "ui/windows/MonthByMonthDialog.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "print/MonthlyReport.h"
#include "print/Pictures.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "ui/windows/ReportPreview.h"

#include <QPushButton>

MonthByMonthDialog::MonthByMonthDialog(QWidget *parent)
    : FormWindow(QStringLiteral("Month by Month"), Pictures::picture(Pictures::Reports), QSize(250, 219), parent,
                 FrameStyle{.titlePixels = 21})
{
    setObjectName(QStringLiteral("monthByMonthDialog"));
    QWidget *area = body();
    fromDate = Look::placed<DBDateEdit>(area, "fromDate", QRect(40, 28, 130, 24), QStringLiteral("Starting"));
    toDate = Look::placed<DBDateEdit>(area, "toDate", QRect(40, 76, 130, 24), QStringLiteral("Ending"));
    const QDate today = Clock::today();
    fromDate->setDate(QDate(today.year(), 1, 1));
    toDate->setDate(QDate(today.year(), 12, 31));
    QPushButton *printButton = buttons()->addButton(QStringLiteral("printButton"), QStringLiteral("Print"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(printButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(fromDate, toDate);
    setTabOrder(toDate, printButton);
    fromDate->setFocus();
}

MonthByMonth MonthByMonthDialog::report() const
{
    const QDate from = fromDate->typedDate();
    const QDate to = toDate->typedDate();
    // Only a reversed range is refused here; the same day in both boxes passes this check.
    if (to < from)
        throw DataError(
            QStringLiteral("The ending date %1 is before the starting date %2.").arg(Format::date(to), Format::date(from)));
    return MonthByMonth::of(bookData->connection, from, to);
}

void MonthByMonthDialog::print()
{
    BusyCursor busy;
    const MonthByMonth figures = report();
    // An empty result stops here, before a preview without rows is built. The message names the
    // range the figures hold, not the text of the boxes.
    if (figures.rows.isEmpty()) {
        Messages::inform(QStringLiteral("No entry is due from %1 to %2, nor in the same months a year before.")
                             .arg(Format::date(figures.from), Format::date(figures.to)),
                         this);
        return;
    }
    ReportPreview preview(MonthlyReport::pages(figures, bookData->letterhead(), Pictures::reportLogo(), Clock::now()),
                          QStringLiteral("Tillbook - Month by Month"), this);
    preview.setFileName(Report::fileName(QString::fromLatin1(MonthlyReport::kTitle), figures.from, figures.to));
    // The lambda keeps its own copy of the figures, so the export does not depend on a local of
    // print().
    preview.setCsv([figures] { return MonthlyReport::csv(figures); });
    preview.exec();
}
