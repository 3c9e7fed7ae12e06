/*
 * Lays out a month-by-month table of accounts as finished landscape pages and writes the same
 * accounts and totals as CSV text. For the pages, the report's rows first become a flat list of
 * lines, with group headings added and the totals last. The months are then cut into runs of up to
 * twelve, and each run repeats the whole list of lines over its own pages, in the largest type its
 * figures allow. Footers come last, because they name the total number of pages. The CSV takes its
 * rows straight from the report and shares only the month format with the pages.
 */
#include "print/MonthlyReport.h"

#include "core/Format.h"

#include <algorithm>

namespace {
using namespace Report;

constexpr int kMonthsAcross = 12;
// the page inside its margins, Letter on its side
constexpr double kWidth = kPaperHeight - 2 * kMargin;
constexpr double kHeight = kPaperWidth - 2 * kMargin;
constexpr double kHeaderHeight = 36.0;
constexpr double kFooterHeight = 6.0;
constexpr double kAccountWidth = 46.0;
// In millimetres; a report of few months keeps narrow columns beside the account names instead of
// spreading over the sheet.
constexpr double kWidestColumn = 22.0;

const Font kTitleFont{QStringLiteral("Arial"), 14, true};
const Font kRangeFont{QStringLiteral("Arial"), 10, false};
const Font kSmall{QStringLiteral("Arial"), 7, false};

// Points to millimetres, with a fifth added as leading: 8 points give 8 × 25.4 / 72 × 1.2, about
// 3.4 mm.
double lineHeight(const Font &font)
{
    return font.points * 25.4 / 72.0 * 1.2;
}

QString monthText(const QDate &month)
{
    return month.toString(QStringLiteral("MM/yyyy"));
}

QString groupOf(AccountKind kind)
{
    return kind == AccountKind::Payable      ? QStringLiteral("Expense")
           : kind == AccountKind::Receivable ? QStringLiteral("Income")
                                             : QStringLiteral("Other");
}

// A line of the table: a group's heading, an account or the totals.
struct Line {
    // Only Account and Totals lines carry figures; a Heading has an empty month list, so its
    // months must not be indexed.
    enum Kind { Heading, Account, Totals } kind;
    QString name;
    QList<Money> months;
    Money total, yearBefore;
};

// A heading is added wherever the group differs from that of the row before, so rows of one group
// must stand together or its heading repeats. The totals line is added even when there are no
// rows, so the result is never empty.
QList<Line> linesOf(const MonthByMonth &report)
{
    QList<Line> lines;
    QString group;
    for (const MonthByMonthRow &row : report.rows) {
        if (lines.isEmpty() || groupOf(row.kind) != group) {
            group = groupOf(row.kind);
            lines << Line{Line::Heading, group, {}, {}, {}};
        }
        lines << Line{Line::Account, row.account, row.months, row.total, row.yearBefore};
    }
    lines << Line{Line::Totals, QStringLiteral("Total"), report.monthTotals, report.total, report.yearBefore};
    return lines;
}

// The box is one line high, and row stays -1 for whatever lies outside the table's lines.
Placed text(const QString &name, const QString &value, double left, double top, double width, const Font &font, Align align,
            int band, int row = -1)
{
    Placed p;
    p.name = name;
    p.text = value;
    p.box = QRectF(left, top, width, lineHeight(font));
    p.font = font;
    p.align = align;
    p.band = band;
    p.row = row;
    return p;
}

Placed rule(double top)
{
    Placed p;
    p.kind = Placed::Rule;
    p.box = QRectF(kMargin, top, kWidth, 0);
    return p;
}

// The months of one run of pages across, and whether it is the last, which holds the totals.
struct Columns {
    qsizetype first = 0, count = 0;
    bool last = false;
    double width = 0; // of a figure's column
    Font row, bold;
};

// The largest type, down to 6 points, in which every figure of the columns fits its column.
Columns columnsOf(const QList<Line> &lines, qsizetype first, qsizetype count, bool last)
{
    Columns columns;
    columns.first = first;
    columns.count = count;
    columns.last = last;
    // The last run shares the width with two more columns, Total and Year before: 2 months left
    // over make 4 columns. A report without months has count 0 but is also the last run, so the
    // divisor is 2 and not 0.
    columns.width = std::min(kWidestColumn, (kWidth - kAccountWidth) / double(count + (last ? 2 : 0)));
    QStringList figures;
    for (const Line &line : lines) {
        // The bound on the line's own size skips headings, which hold no months.
        for (qsizetype m = first; m < first + count && m < line.months.size(); ++m)
            figures << line.months[m].text();
        if (last)
            figures << line.total.text() << line.yearBefore.text();
    }
    // Measured with the figures, as this heading may be wider than any of them.
    figures << QStringLiteral("Year before");
    // Counts in half points, so the sizes tried are 8, 7.5, 7, 6.5 and 6. When none fits, the loop
    // ends with the fonts left at 6 points.
    for (int halfPoints = 16; halfPoints >= 12; --halfPoints) { // 8 points down to 6
        const double points = halfPoints / 2.0;
        columns.row = {QStringLiteral("Arial"), points, false};
        columns.bold = {QStringLiteral("Arial"), points, true};
        const bool fits = std::all_of(figures.begin(), figures.end(), [&](const QString &figure) {
            // Measured in bold, which the totals and headings use. Texts are placed in the
            // column's width less 1.0 mm, so asking for 1.5 leaves half a millimetre spare.
            return advanceOf(columns.bold, figure) + 1.5 <= columns.width;
        });
        if (fits)
            break;
    }
    return columns;
}

void addHeader(Page &page, const MonthByMonth &report, const Columns &columns, const QStringList &letterhead, const QImage &logo)
{
    Placed picture;
    picture.kind = Placed::Picture;
    picture.name = QStringLiteral("logo");
    picture.box = QRectF(kMargin + 8.5, kMargin + 4.2, 15.1, 15.1);
    picture.image = logo;
    page.placed << picture;
    const int band = Band::PageHeader;
    page.placed << text(QStringLiteral("title"), QString::fromLatin1(MonthlyReport::kTitle), kMargin + 27.3, kMargin + 6.3, 80,
                        kTitleFont, Align::Left, band)
                << text(QStringLiteral("range"),
                        QStringLiteral("%1 to %2").arg(Format::date(report.from), Format::date(report.to)), kMargin + 27.3,
                        kMargin + 13.5, 80, kRangeFont, Align::Left, band);
    for (int i = 0; i < std::min<int>(int(letterhead.size()), 3); ++i)
        page.placed << text(QStringLiteral("Letterhead"), letterhead[i], kMargin + kWidth - 70.0, kMargin + 1.0 + i * 4.0, 70.0,
                            {QStringLiteral("Arial"), i == 0 ? 9.0 : 8.0, i == 0}, Align::Right, band);
    // Set from the bottom of the header upwards, so the headings stay just above the rule whatever
    // type size the run got.
    const double top = kMargin + kHeaderHeight - lineHeight(columns.bold) - 1.5;
    page.placed << text(QStringLiteral("accountHeading"), QStringLiteral("Account"), kMargin, top, kAccountWidth, columns.bold,
                        Align::Left, band);
    // After the loop, left stands just past the last month, where the Total column begins.
    double left = kMargin + kAccountWidth;
    for (qsizetype m = columns.first; m < columns.first + columns.count; ++m, left += columns.width)
        page.placed << text(QStringLiteral("monthHeading"), monthText(report.months[m]), left, top, columns.width - 1.0,
                            columns.bold, Align::Right, band);
    if (columns.last)
        page.placed << text(QStringLiteral("totalHeading"), QStringLiteral("Total"), left, top, columns.width - 1.0, columns.bold,
                            Align::Right, band)
                    << text(QStringLiteral("yearBeforeHeading"), QStringLiteral("Year before"), left + columns.width, top,
                            columns.width - 1.0, columns.bold, Align::Right, band);
    page.placed << rule(kMargin + kHeaderHeight - 0.5);
}

// The row number is the line's index in the whole list, so a line keeps it on each run of months.
// An account or totals line needs a figure for every month of the run, as they are indexed
// unchecked.
void addLine(Page &page, const Line &line, int row, double top, const Columns &columns)
{
    const Font &font = line.kind == Line::Account ? columns.row : columns.bold;
    if (line.kind == Line::Totals)
        page.placed << rule(top - 0.3);
    // Accounts are indented 3 mm under their heading; 3 + 42 of width still ends 1 mm short of the
    // first month's column.
    Placed name =
        text(line.kind == Line::Heading ? QStringLiteral("group") : QStringLiteral("account"), line.name,
             kMargin + (line.kind == Line::Account ? 3.0 : 0.0), top, kAccountWidth - 4.0, font, Align::Left, Band::Row, row);
    name.clipped = true; // a long name ends with "…" where its column ends
    page.placed << name;
    if (line.kind == Line::Heading)
        return;
    double left = kMargin + kAccountWidth;
    for (qsizetype m = columns.first; m < columns.first + columns.count; ++m, left += columns.width)
        page.placed << text(QStringLiteral("month"), line.months[m].text(), left, top, columns.width - 1.0, font, Align::Right,
                            Band::Row, row);
    if (columns.last)
        page.placed << text(QStringLiteral("total"), line.total.text(), left, top, columns.width - 1.0, font, Align::Right,
                            Band::Row, row)
                    << text(QStringLiteral("yearBefore"), line.yearBefore.text(), left + columns.width, top, columns.width - 1.0,
                            font, Align::Right, Band::Row, row);
}

void addFooter(Page &page, int number, int count, const QDateTime &moment)
{
    const double top = kMargin + kHeight - kFooterHeight + 1.0;
    const int band = Band::PageFooter;
    page.placed << rule(top - 0.5)
                << text(QStringLiteral("footerName"), QStringLiteral("Tillbook"), kMargin, top, 40,
                        {QStringLiteral("Arial"), 7, true}, Align::Left, band)
                << text(QStringLiteral("printedAt"), moment.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP")),
                        kMargin + kWidth / 2 - 30, top, 60, kSmall, Align::Centre, band)
                << text(QStringLiteral("pageNumber"), QStringLiteral("Page %1 of %2").arg(number).arg(count),
                        kMargin + kWidth - 40, top, 40, kSmall, Align::Right, band);
}
}

QList<Page> MonthlyReport::pages(const MonthByMonth &report, const QStringList &letterhead, const QImage &logo,
                                 const QDateTime &moment)
{
    const QList<Line> lines = linesOf(report);
    QList<Page> pages;
    const qsizetype months = report.months.size();
    // With 14 months, the first run takes months 0 to 11 and the second the other 2 with the
    // totals columns; exactly 12 make a single run. The lower bound of 1 gives a report without
    // months one run too.
    for (qsizetype first = 0; first < std::max<qsizetype>(months, 1); first += kMonthsAcross) {
        const qsizetype count = std::min<qsizetype>(kMonthsAcross, months - first);
        const Columns columns = columnsOf(lines, first, count, first + count >= months);
        const double height = lineHeight(columns.bold) + 0.8;
        // Depends on the run's type size, so runs may break their lines at different places.
        const int perPage = int((kHeight - kHeaderHeight - kFooterHeight) / height);
        for (qsizetype start = 0; start < lines.size(); start += perPage) {
            Page page;
            page.landscape = true;
            addHeader(page, report, columns, letterhead, logo);
            for (qsizetype i = start; i < std::min<qsizetype>(lines.size(), start + perPage); ++i)
                addLine(page, lines[i], int(i), kMargin + kHeaderHeight + 0.8 + double(i - start) * height, columns);
            pages << page;
        }
    }
    // A second pass, since "of %2" needs the count of pages from all the runs.
    for (int i = 0; i < pages.size(); ++i)
        addFooter(pages[i], i + 1, int(pages.size()), moment);
    return pages;
}

// One record per account and a closing Total, without the group headings or the year before. Only
// names go through csvField; amounts use plainText, which has no thousands separators that would
// split a field.
QString MonthlyReport::csv(const MonthByMonth &report)
{
    QStringList header{QStringLiteral("Account")};
    for (const QDate &month : report.months)
        header << monthText(month);
    header << QStringLiteral("Total");
    QStringList lines{header.join(QLatin1Char(','))};
    const auto line = [](const QString &name, const QList<Money> &months, const Money &total) {
        QStringList fields{csvField(name)};
        for (const Money &month : months)
            fields << month.plainText();
        fields << total.plainText();
        return fields.join(QLatin1Char(','));
    };
    for (const MonthByMonthRow &row : report.rows)
        lines << line(row.account, row.months, row.total);
    lines << line(QStringLiteral("Total"), report.monthTotals, report.total);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
