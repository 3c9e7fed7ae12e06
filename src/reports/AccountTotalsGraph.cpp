/*
 * Shows the ledger's expense totals as a pie chart in a window and prints that chart. The
 * constructor builds an empty series, chart and view; each showing then runs readTotals, which
 * reopens the shared query on dm and fills the series afresh. Printing draws the view as it
 * stands, without querying again. The global pointer follows the window's life: set in the
 * constructor, null again after the destructor.
 */
#include "reports/AccountTotalsGraph.h"

#include "data/Base.h"
#include "reports/engine/Mask.h"
#include "widgets/Guard.h"
#include "widgets/Messages.h"
#include "widgets/Pictures.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

TfmAccountsTotalsGraph *fmAccountsTotalsGraph = nullptr;

TfmAccountsTotalsGraph::TfmAccountsTotalsGraph(QWidget *parent)
    : FormWindow(QStringLiteral("Expenses By Account"), Pictures::picture(Pictures::Graph), QSize(800, 600), parent,
                 FrameStyle{.titlePixels = 24})
{
    setObjectName(QStringLiteral("fmAccountsTotalsGraph"));
    fmAccountsTotalsGraph = this;
    // a window to be maximised, unlike the fixed working windows
    setMinimumSize(400, 300);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(Qt::WindowMaximized);

    m_series = new QPieSeries;
    m_series->setName(QStringLiteral("Accounts"));
    auto *chart = new QChart;
    // From here the chart owns the series, and the view made below owns the chart, so m_series is
    // a plain pointer that must not be deleted here.
    chart->addSeries(m_series);
    chart->setTitle(QString());
    chart->setDropShadowEnabled(true); // what Qt Charts gives of a tilted look
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    DBChart1 = new QChartView(chart, body());
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setAccessibleName(QStringLiteral("Expenses by account"));
    m_nothing = new QLabel(QStringLiteral("There are no expenses yet: the graph shows the debit entries of the ledger per account."),
                           body());
    m_nothing->setObjectName(QStringLiteral("NoExpenses"));
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setWordWrap(true);
    auto *column = new QVBoxLayout(body());
    column->addWidget(m_nothing);
    // The stretch of 1 gives the chart the spare height; the message above it takes only what its
    // text needs.
    column->addWidget(DBChart1, 1);

    QPushButton *printButton = buttons()->addButton(QStringLiteral("BitBtn2"), QStringLiteral("Print"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("BitBtn1"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(printButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(close, &QPushButton::clicked, this, [this] {
        dm->qryAccountstotals.Close();
        accept();
    });
}

TfmAccountsTotalsGraph::~TfmAccountsTotalsGraph()
{
    fmAccountsTotalsGraph = nullptr;
}

void TfmAccountsTotalsGraph::showEvent(QShowEvent *event)
{
    // The base class handles the event first; the totals are then read under guarded, as printing
    // is.
    FormWindow::showEvent(event);
    guarded(this, [this] { readTotals(); });
}

void TfmAccountsTotalsGraph::readTotals()
{
    // read again on every showing: entries made since count
    Query &totals = dm->qryAccountstotals;
    // Closing comes first because the query may still be open from an earlier showing, and Open
    // has to run it anew.
    totals.Close();
    totals.Open();
    m_series->clear();
    for (int row = 0; row < totals.RecordCount(); ++row) {
        const QString account = dm->qryAccountstotalsFlx_AccName->textOf(totals.valueAt(row, dm->qryAccountstotalsFlx_AccName->Index()));
        // at its nearest cent: the sum of many stored doubles carries a binary leftover
        const Money total = Money::fromStored(totals.valueAt(row, dm->qryAccountstotalstotalamount->Index())).value_or(Money());
        // Tested after rounding to cents, so a leftover such as 0.0000001 counts as zero and
        // leaves no empty slice with a label.
        if (total.isZero())
            continue; // debits that add up to nothing make no slice
        // A pie needs positive sizes while debits are stored negative, so the slice takes the
        // magnitude and the label below keeps the sign. A total of -1250.50 gives a slice of
        // 1250.50 labelled "(1,250.50)" after the account's name.
        QPieSlice *slice = m_series->append(account, total.abs().toStored());
        // Both texts go into one arg call, so a "%2" inside an account's name is not taken for a
        // placeholder.
        slice->setLabel(QStringLiteral("%1: %2").arg(account, Mask::format(QStringLiteral("#,##0.00;(#,##0.00)"), total)));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside); // joined to its slice by a line
    }
    // Counts slices, not rows: the message also appears when every total came to zero.
    m_nothing->setVisible(m_series->count() == 0);
}

void TfmAccountsTotalsGraph::print()
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Messages::inform(QStringLiteral("No printer is set up."), this);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // Makes the page rectangle the whole sheet, so the margins come only from the percentages
    // below.
    printer.setFullPage(true);
    // Declared after the printer so that it is destroyed first, which ends the print job while the
    // printer still exists.
    QPainter painter(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // margins of 5, 15, 5 and 20 per cent; the chart is stretched to fill them
    const QRectF target(page.width() * 0.05, page.height() * 0.15, page.width() * 0.90, page.height() * 0.65);
    // The empty source rectangle means the whole view. On a page of 5000 by 6000 dots the target
    // starts at 250, 900 and measures 4500 by 3900, which leaves 1200 dots below.
    DBChart1->render(&painter, target, QRect(), Qt::IgnoreAspectRatio);
}
