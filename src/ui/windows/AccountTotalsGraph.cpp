/*
 * Draws the debit totals of the ledger's accounts over a date range as a pie with a legend, on
 * screen or on paper. The constructor builds the chart and addChoices the controls; readTotals
 * then does the work, on each showing and after each change of a choice. It refills the one series
 * in place. The slices, the legend markers and the local list of accounts share one order, which
 * the colours and legend texts rely on. printOn renders the chart view as it stands, so the paper
 * shows what was last read.
 */
#include "ui/windows/AccountTotalsGraph.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "print/Mask.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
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
    // The chart takes ownership of the series here, and the view that of the chart further down,
    // so m_series needs no delete of its own.
    chart->addSeries(m_series);
    chart->setTitle(QString());
    chart->setDropShadowEnabled(true); // what Qt Charts gives of a tilted look
    // a column beside the pie, under its title
    chart->legend()->setAlignment(Qt::AlignRight);
    // As a child item of the legend the title moves and is deleted with it, but the legend's
    // layout does not position it: placeLegendTitle has to.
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
    addChoices(column);
    column->addWidget(m_nothing);
    column->addWidget(chartView, 1);

    QPushButton *printButton = buttons()->addButton(QStringLiteral("printButton"), QStringLiteral("Print"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(printButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    // The query is closed before the dialog ends; readTotals opens it afresh at the next showing.
    connect(close, &QPushButton::clicked, this, [this] {
        bookData->accountTotals.close();
        accept();
    });
}

// Builds the row of choices above the graph. The signals are connected last: adding the first item
// to the empty list already changes its current index, which would otherwise run readTotals during
// construction, before the dates are set.
void AccountTotalsGraph::addChoices(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    // The "&" in a caption makes a shortcut that moves the focus to the label's buddy. The
    // accessible name drops it, so "&From" is announced as "From".
    const auto labelled = [&](QWidget *control, const QString &caption) {
        auto *label = new QLabel(caption, body());
        label->setBuddy(control);
        control->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        row->addWidget(label);
        row->addWidget(control);
    };
    fromDate = new DBDateEdit(body());
    fromDate->setObjectName(QStringLiteral("fromDate"));
    toDate = new DBDateEdit(body());
    toDate->setObjectName(QStringLiteral("toDate"));
    moneyAccountList = new QComboBox(body());
    moneyAccountList->setObjectName(QStringLiteral("moneyAccountList"));
    moneyAccountList->addItem(QStringLiteral("All money accounts"));
    for (const MoneyAccount &account : MoneyAccounts::all(bookData->connection.handle()))
        moneyAccountList->addItem(MoneyAccounts::title(account), account.code);
    const QDate today = Clock::today();
    fromDate->setDate(QDate(today.year(), 1, 1));
    toDate->setDate(QDate(today.year(), 12, 31));
    labelled(fromDate, QStringLiteral("&From"));
    labelled(toDate, QStringLiteral("&To"));
    labelled(moneyAccountList, QStringLiteral("&Money account"));
    row->addStretch();
    column->addLayout(row);
    const auto reread = [this] { guarded(this, [this] { readTotals(); }); };
    connect(fromDate, &QLineEdit::editingFinished, this, reread);
    connect(toDate, &QLineEdit::editingFinished, this, reread);
    connect(moneyAccountList, &QComboBox::currentIndexChanged, this, reread);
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

// The part of the mask after the semicolon is for negative amounts: minus 1234.5 reads
// "(1,234.50)".
QString amountText(const Money &amount)
{
    return Mask::format(QStringLiteral("#,##0.00;(#,##0.00)"), amount);
}
}

// Turns the choices into slices: query, drop the zero totals, sort, group the smallest, then
// refill the series and the legend. It throws a DataError on a reversed range, so its callers wrap
// it in guarded. That check comes before the query or the series is touched, so a refused range
// leaves the earlier graph in place.
void AccountTotalsGraph::readTotals()
{
    // read again on every showing: entries made since count
    const QDate from = fromDate->typedDate();
    const QDate to = toDate->typedDate();
    if (to < from)
        throw DataError(
            QStringLiteral("The ending date %1 is before the starting date %2.").arg(Format::date(to), Format::date(from)));
    const QVariant moneyAccount = moneyAccountList->currentData(); // none: every money account
    Query &totals = bookData->accountTotals;
    totals.close();
    bookData->selectAccountTotals(from, to, moneyAccount.isValid() ? std::optional(moneyAccount.toLongLong()) : std::nullopt);
    totals.open();
    QList<std::pair<QString, Money>> accounts;
    for (int row = 0; row < totals.recordCount(); ++row) {
        const QString account = bookData->accountTotalsName->textOf(totals.valueAt(row, bookData->accountTotalsName->index()));
        // at its nearest cent: the sum of many stored doubles carries a binary leftover
        const Money total = Money::fromStored(totals.valueAt(row, bookData->accountTotalsAmount->index())).value_or(Money());
        // A stored value that gives no amount has become zero above and is dropped here too. As
        // only totals other than zero get through, the sum that the shares are divided by is above
        // zero whenever there is a slice.
        if (!total.isZero()) // debits that add up to nothing make no slice
            accounts.append({account, total});
    }
    // the largest first, around the pie clockwise from the top
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const auto &a, const auto &b) { return a.second.abs().cents() > b.second.abs().cents(); });
    // Exactly 12 accounts still get a slice each; grouping starts at 13, where "Other" takes the
    // last of the 12 places.
    const bool grouped = accounts.size() > kSlices;
    if (grouped) {
        Money rest;
        // Starts at the twelfth account, index 11. With 15 accounts, indexes 11 to 14 are added up
        // as "Other (4 accounts)" (15 - 12 + 1), and the first 11 stay, which makes 12 slices
        // again.
        for (qsizetype i = kSlices - 1; i < accounts.size(); ++i)
            rest += accounts[i].second;
        const QString other = QStringLiteral("Other (%1 accounts)").arg(accounts.size() - kSlices + 1);
        accounts.resize(kSlices - 1);
        accounts.append({other, rest});
    }
    m_series->clear();
    // Adds magnitudes, not signed totals, because a slice cannot have a negative size. Totals of
    // 300.00 and -100.00 make a whole of 400.00 and shares of 75% and 25%; with signs the whole
    // would be 200.00 and the first share 150%.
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
        // Evaluated from left to right: indexes 0, 1, 2 and 3 give wheel places 0, 5, 10 and 3, so
        // hues 0, 150, 300 and 90. As 5 and 12 have no common factor, no hue comes twice among
        // twelve slices; another kSlices must keep that true.
        slice->setColor(rest ? QColor(Qt::gray) : QColor::fromHsv(index * 5 % kSlices * 360 / kSlices, 140, 215));
        slice->setBorderColor(Qt::white);
    }
    // the legend names each slice and its amount
    const QList<QLegendMarker *> markers = chartView->chart()->legend()->markers(m_series);
    // By default a marker repeats its slice's label, here the percentage, so the name and amount
    // are set on the marker itself. The signed total is used, which shows a negative account in
    // parentheses although its slice is drawn by magnitude. Both texts go into one arg call, so a
    // "%2" within an account's name is not replaced.
    for (qsizetype i = 0; i < markers.size() && i < accounts.size(); ++i)
        markers[i]->setLabel(QStringLiteral("%1: %2").arg(accounts[i].first, amountText(accounts[i].second)));
    m_nothing->setText(QStringLiteral("There are no expenses from %1 to %2 (%3): the graph shows the debit entries of the "
                                      "ledger per account.")
                           .arg(fromDate->text(), toDate->text(), moneyAccountList->currentText()));
    m_nothing->setVisible(m_series->count() == 0);
    m_legendTitle->setVisible(m_series->count() > 0);
    // New entries can move the legend's lines without changing the plot area, in which case
    // plotAreaChanged would not place the title.
    placeLegendTitle();
}

// Finds the legend's lines by walking its child items at every depth and uniting the rectangles of
// the visible text items, in the legend's own coordinates. If the lines start at y 120 and the
// title is 16 high, the title goes to y 100, 4 pixels clear of them. With no lines it stays where
// it was.
void AccountTotalsGraph::placeLegendTitle()
{
    // just above the legend's first line, which the legend centres down its side
    QLegend *legend = chartView->chart()->legend();
    QRectF lines;
    std::function<void(QGraphicsItem *)> gather = [&](QGraphicsItem *item) {
        for (QGraphicsItem *child : item->childItems()) {
            if (child == m_legendTitle || !child->isVisible())
                continue;
            // Relies on the legend drawing its entries as QGraphicsTextItem. If they were of
            // another class, no rectangle would be gathered and the title would not move.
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

// Without a letterhead the company's line is left out and the heading has two lines instead of
// three. The range is the text in the date boxes at the time of the call.
QStringList AccountTotalsGraph::heading() const
{
    QStringList lines{QStringLiteral("Totals by account")};
    const QStringList letterhead = bookData->letterhead();
    if (!letterhead.isEmpty())
        lines << letterhead.first();
    lines << QStringLiteral("%1 to %2, %3").arg(fromDate->text(), toDate->text(), moneyAccountList->currentText());
    return lines;
}

void AccountTotalsGraph::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printOn(printer))
        Messages::error(QStringLiteral("The graph could not be printed on %1.").arg(printer.printerName()), this);
}

// Returns false if painting cannot start or cannot be finished; print then tells the user.
bool AccountTotalsGraph::printOn(QPrinter &printer)
{
    // Makes the page rectangle cover the whole sheet, so the percentages below are shares of the
    // paper and not of the printer's printable area. It has to come before the page rectangle is
    // read.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // the heading in the top 15 per cent, the title larger; then the chart in margins of 5, 20, 5
    // and 15 per cent, keeping its shape
    const QStringList lines = heading();
    double top = page.height() * 0.05;
    for (int i = 0; i < lines.size(); ++i) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(i == 0 ? 16 : 10);
        font.setBold(i < 2);
        painter.setFont(font);
        // Measured for the printer, not the screen: at the printer's higher resolution a line
        // takes many more device pixels, and screen heights would print the lines over each other.
        const double height = QFontMetricsF(font, &printer).height();
        painter.drawText(QRectF(page.width() * 0.05, top, page.width() * 0.90, height), Qt::AlignHCenter, lines[i]);
        top += height * 1.3;
    }
    const QRectF target(page.width() * 0.05, page.height() * 0.20, page.width() * 0.90, page.height() * 0.65);
    chartView->render(&painter, target, QRect(), Qt::KeepAspectRatio);
    return painter.end();
}
