#include "ui/windows/AccountTotalsGraph.h"

#include "core/BookData.h"
#include "print/Mask.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

AccountTotalsGraph::AccountTotalsGraph(QWidget *parent)
    : FormWindow(QStringLiteral("Expenses By Account"), Pictures::picture(Pictures::Graph), QSize(800, 600), parent,
                 FrameStyle{.titlePixels = 24})
{
    setObjectName(QStringLiteral("accountTotalsGraph"));
    // a window to be maximised, unlike the fixed working windows
    setMinimumSize(400, 300);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(Qt::WindowMaximized);

    m_series = new QPieSeries;
    m_series->setName(QStringLiteral("Accounts"));
    auto *chart = new QChart;
    chart->addSeries(m_series);
    chart->setTitle(QString());
    chart->setDropShadowEnabled(true); // what Qt Charts gives of a tilted look
    // a column beside the pie, under its title
    chart->legend()->setAlignment(Qt::AlignRight);
    m_legendTitle = new QGraphicsSimpleTextItem(QStringLiteral("Accounts"), chart->legend());
    QFont bold = chart->legend()->font();
    bold.setBold(true);
    m_legendTitle->setFont(bold);
    chart->legend()->setContentsMargins(0, QFontMetrics(bold).height() + 6, 0, 0);
    connect(chart, &QChart::plotAreaChanged, this, &AccountTotalsGraph::placeLegendTitle);
    chart->setAnimationOptions(QChart::NoAnimation);
    chartView = new QChartView(chart, body());
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setAccessibleName(QStringLiteral("Expenses by account"));
    m_nothing = new QLabel(
        QStringLiteral("There are no expenses yet: the graph shows the debit entries of the ledger per account."), body());
    m_nothing->setObjectName(QStringLiteral("noExpensesLabel"));
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setWordWrap(true);
    auto *column = new QVBoxLayout(body());
    column->addWidget(m_nothing);
    column->addWidget(chartView, 1);

    QPushButton *printButton = buttons()->addButton(QStringLiteral("printButton"), QStringLiteral("Print"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(printButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(close, &QPushButton::clicked, this, [this] {
        bookData->accountTotals.close();
        accept();
    });
}

void AccountTotalsGraph::showEvent(QShowEvent *event)
{
    FormWindow::showEvent(event);
    guarded(this, [this] { readTotals(); });
}

namespace {
// Beyond this many accounts the smallest are one slice, "Other": the legend stays readable.
constexpr int kSlices = 12;
// A slice smaller than this share of the whole has no label, only its line in the legend: the
// labels of thin slices side by side would print over each other.
constexpr double kLabelledShare = 0.03;

QString amountText(const Money &amount)
{
    return Mask::format(QStringLiteral("#,##0.00;(#,##0.00)"), amount);
}
}

void AccountTotalsGraph::readTotals()
{
    // read again on every showing: entries made since count
    Query &totals = bookData->accountTotals;
    totals.close();
    totals.open();
    QList<std::pair<QString, Money>> accounts;
    for (int row = 0; row < totals.recordCount(); ++row) {
        const QString account = bookData->accountTotalsName->textOf(totals.valueAt(row, bookData->accountTotalsName->index()));
        // at its nearest cent: the sum of many stored doubles carries a binary leftover
        const Money total = Money::fromStored(totals.valueAt(row, bookData->accountTotalsAmount->index())).value_or(Money());
        if (!total.isZero()) // debits that add up to nothing make no slice
            accounts.append({account, total});
    }
    // the largest first, around the pie clockwise from the top
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const auto &a, const auto &b) { return a.second.abs().cents() > b.second.abs().cents(); });
    const bool grouped = accounts.size() > kSlices;
    if (grouped) {
        Money rest;
        for (qsizetype i = kSlices - 1; i < accounts.size(); ++i)
            rest += accounts[i].second;
        const QString other = QStringLiteral("Other (%1 accounts)").arg(accounts.size() - kSlices + 1);
        accounts.resize(kSlices - 1);
        accounts.append({other, rest});
    }
    m_series->clear();
    Money whole;
    for (const auto &account : accounts)
        whole += account.second.abs();
    for (const auto &[account, total] : accounts) {
        QPieSlice *slice = m_series->append(account, total.abs().toStored());
        const double share = double(total.abs().cents()) / double(whole.cents());
        slice->setLabel(QStringLiteral("%1%").arg(share * 100, 0, 'f', 0));
        slice->setLabelVisible(share >= kLabelledShare);
        slice->setLabelPosition(QPieSlice::LabelOutside); // joined to its slice by a line
        // twelve hues, neighbours five apart on the wheel; "Other" grey
        const int index = int(m_series->count()) - 1;
        const bool rest = grouped && index == kSlices - 1;
        slice->setColor(rest ? QColor(Qt::gray) : QColor::fromHsv(index * 5 % kSlices * 360 / kSlices, 140, 215));
        slice->setBorderColor(Qt::white);
    }
    // the legend names each slice and its amount
    const QList<QLegendMarker *> markers = chartView->chart()->legend()->markers(m_series);
    for (qsizetype i = 0; i < markers.size() && i < accounts.size(); ++i)
        markers[i]->setLabel(QStringLiteral("%1: %2").arg(accounts[i].first, amountText(accounts[i].second)));
    m_nothing->setVisible(m_series->count() == 0);
    m_legendTitle->setVisible(m_series->count() > 0);
    placeLegendTitle();
}

void AccountTotalsGraph::placeLegendTitle()
{
    // just above the legend's first line, which the legend centres down its side
    QLegend *legend = chartView->chart()->legend();
    QRectF lines;
    std::function<void(QGraphicsItem *)> gather = [&](QGraphicsItem *item) {
        for (QGraphicsItem *child : item->childItems()) {
            if (child == m_legendTitle || !child->isVisible())
                continue;
            if (dynamic_cast<QGraphicsTextItem *>(child))
                lines |= child->mapRectToItem(legend, child->boundingRect());
            gather(child);
        }
    };
    gather(legend);
    if (!lines.isEmpty())
        m_legendTitle->setPos(lines.left(), lines.top() - m_legendTitle->boundingRect().height() - 4);
}

QStringList AccountTotalsGraph::legend() const
{
    QStringList lines;
    for (const QLegendMarker *marker : chartView->chart()->legend()->markers(m_series))
        lines << marker->label();
    return lines;
}

void AccountTotalsGraph::print()
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Messages::inform(QStringLiteral("No printer is set up."), this);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!printOn(printer))
        Messages::error(QStringLiteral("The graph could not be printed on %1.").arg(printer.printerName()), this);
}

bool AccountTotalsGraph::printOn(QPrinter &printer)
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // margins of 5, 15, 5 and 20 per cent; the chart keeps its shape within them
    const QRectF target(page.width() * 0.05, page.height() * 0.15, page.width() * 0.90, page.height() * 0.65);
    chartView->render(&painter, target, QRect(), Qt::KeepAspectRatio);
    return painter.end();
}
