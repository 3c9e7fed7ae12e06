#include "print/Report.h"

#include "core/Dataset.h"
#include "core/Format.h"
#include "print/Mask.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <array>
#include <list>

namespace Report {

Item &Run::item(const QString &name)
{
    for (Band &b : m_layout->bands)
        for (Item &i : b.items)
            if (i.name == name)
                return i;
    static Item nowhere; // a name the layout lacks changes nothing printed
    // Cleared on each miss, so that what an event wrote to one unknown name is not read back
    // through another.
    nowhere = Item();
    return nowhere;
}

// The texts are read as Latin-1; a caller with other characters sets the item's text afterwards.
// The height follows from the type size: 10 points give 10 * 25.4 / 72 * 1.2, about 4.2 mm.
Item label(const char *name, const char *text, double left, double top, double width, const Font &font, Align align,
           bool growsWithText)
{
    Item i;
    i.name = QString::fromLatin1(name);
    i.text = QString::fromLatin1(text);
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = font.points * 25.4 / 72.0 * 1.2; // a line of the font
    i.font = font;
    i.align = align;
    i.growsWithText = growsWithText;
    return i;
}

// The item's text holds the column to look up in the dataset, not something to print. Without a
// title the column's name heads the CSV column, since an item with an empty title is left out of
// the CSV.
Item field(QLatin1String column, double left, double top, double width, const Font &font, Align align, const QString &mask,
           const char *title)
{
    Item i = label("", "", left, top, width, font, align);
    i.name = i.text = column;
    i.kind = Item::Field;
    i.mask = mask;
    i.title = title ? QString::fromLatin1(title) : i.name;
    return i;
}

// The name is also the key of the running total, so two sums in a summary need different names or
// their amounts run together.
Item sum(const char *name, QLatin1String column, double left, double top, double width, const Font &font, const QString &mask,
         const char *title)
{
    Item i = label(name, "", left, top, width, font, Align::Right);
    i.text = column;
    i.kind = Item::Sum;
    i.mask = mask;
    i.title = QString::fromLatin1(title);
    return i;
}

Item system(const char *name, Item::Kind kind, double left, double top, double width, const Font &font, Align align,
            bool growsWithText)
{
    Item i = label(name, "", left, top, width, font, align, growsWithText);
    i.kind = kind;
    return i;
}

Item picture(double left, double top, double width, double height, const QImage &image)
{
    Item i = label("logo", "", left, top, width, {}, Align::Left);
    i.kind = Item::Image;
    // Replaces the height that label() worked out from the default font.
    i.height = height;
    i.image = image;
    return i;
}

QFont qfont(const Font &font)
{
    // Liberation Sans has Arial's metrics, and Tahoma's are close to them: the layouts' widths
    // were made for these fonts, and every machine with the program has it
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    // set as a PDF's standard type sets it, so that a text measures the same on every device
    f.setKerning(false);
    return f;
}

// The first band of the kind, or null. The pointer leads into the layout's own list and holds only
// while that list is not changed.
Band *Layout::band(Band::Kind kind)
{
    for (Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

namespace {
// A column the dataset lacks prints as nothing, even with a mask. For the empty row a masked item
// formats an invalid value, so the mask decides what appears there.
QString valueText(const Item &item, const ::Field *field, bool noRow)
{
    if (!field)
        return QString();
    const QVariant stored = noRow ? QVariant() : field->value();
    if (!item.mask.isEmpty())
        return Mask::format(item.mask, stored);
    return noRow ? QString() : field->displayTextOf(stored);
}

// A font's measures at a printer's resolution: at a screen's, the type is fitted to whole dots
// and measures narrower than it prints.
constexpr double kRulerDpi = 1200;
constexpr double kMmPerDot = 25.4 / kRulerDpi;

// The reference returned stays good while further fonts are added, because a list does not move
// its elements. A size made by fitting a figure counts as a font of its own and gets its own
// entry.
const QFontMetricsF &metricsOf(const Font &font)
{
    // a report has a handful of fonts and measures every figure it prints: each is made once
    static const QImage ruler = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(kRulerDpi / 0.0254));
        image.setDotsPerMeterY(int(kRulerDpi / 0.0254));
        return image;
    }();
    static std::list<std::pair<Font, QFontMetricsF>> made;
    for (const auto &[known, metrics] : made)
        if (known == font)
            return metrics;
    return made.emplace_back(font, QFontMetricsF(qfont(font), &ruler)).second;
}
}

double widthOf(const Font &font, const QString &text)
{
    return metricsOf(font).horizontalAdvance(text) * kMmPerDot;
}

// Keeps a table of the widths of characters 32 to 127 for each font, so a figure is measured by
// adding up a few numbers.
double advanceOf(const Font &font, const QString &text)
{
    static std::list<std::pair<Font, std::array<double, 128>>> advances;
    auto found = std::find_if(advances.begin(), advances.end(), [&](const auto &known) { return known.first == font; });
    if (found == advances.end()) {
        std::array<double, 128> each{};
        for (int c = 32; c < 128; ++c)
            each[size_t(c)] = metricsOf(font).horizontalAdvance(QChar(c)) * kMmPerDot;
        found = advances.insert(advances.end(), {font, each});
    }
    double width = 0;
    for (const QChar c : text) {
        // One character outside the table sends the whole text to widthOf(); the width added up so
        // far is dropped.
        if (c.unicode() >= 128 || c.unicode() < 32)
            return widthOf(font, text);
        width += found->second[c.unicode()];
    }
    return width;
}

double ascentOf(const Font &font)
{
    return metricsOf(font).ascent() * kMmPerDot;
}

QString elided(const Font &font, const QString &text, double width)
{
    // The metrics count in dots, so the width is converted first: 25.4 mm are 1200 dots.
    return metricsOf(font).elidedText(text, Qt::ElideRight, width / kMmPerDot);
}

namespace {
// A figure is never cut: one wider than its box is printed in type small enough to fit, on the
// same base line as its row.
void fitFigure(Placed &p)
{
    // a little room for the painting devices, whose type is not measured quite alike
    constexpr double kSlack = 0.97;
    const double needed = advanceOf(p.font, p.text);
    if (needed <= p.box.width() * kSlack)
        return;
    // Taken before the size changes, as the shift below needs the old ascent.
    const double ascent = metricsOf(p.font).ascent();
    // An 8 point figure 25 mm wide in a 20 mm box becomes 8 * 20 * 0.97 / 25, about 6.2 points.
    p.font.points *= p.box.width() * kSlack / needed;
    // Smaller type has a smaller ascent, so the box moves down by the difference to keep the base
    // line.
    p.box.translate(0, (ascent - metricsOf(p.font).ascent()) * kMmPerDot);
}

Placed rule(double y, Band::Kind band)
{
    Placed p;
    p.kind = Placed::Rule;
    p.band = band;
    p.box = QRectF(kMargin, y, kBandWidth, 0);
    return p;
}

class Paging {
public:
    Paging(Layout &layout, const QDateTime &moment)
        : m_layout(layout)
        , m_moment(moment)
    {
    }

    void startPage()
    {
        m_page = Page();
        m_page.placed.reserve(m_placedPerPage);
        ++m_number;
        m_y = kMargin;
        if (Band *header = m_layout.band(Band::PageHeader))
            place(*header);
        const Band *footer = m_layout.band(Band::PageFooter);
        m_bottom = kPaperHeight - kMargin - (footer ? footer->height : 0);
    }
    void endPage()
    {
        if (Band *footer = m_layout.band(Band::PageFooter)) {
            m_y = kPaperHeight - kMargin - footer->height;
            place(*footer);
        }
    }
    // The page done, its footer placed.
    Page finishPage()
    {
        endPage();
        m_placedPerPage = std::max(m_placedPerPage, m_page.placed.size());
        return std::move(m_page);
    }
    bool fits(const Band &band) const { return m_y + band.height <= m_bottom + 1e-9; }
    void place(const Band &band, Dataset *rows = nullptr, bool noRow = false)
    {
        Page &page = m_page;
        if (band.ruleTop)
            page.placed.append(rule(m_y, band.kind));
        for (const Item &item : band.items) {
            const ::Field *field = item.kind == Item::Field && rows ? fieldOf(item, *rows) : nullptr;
            const bool figure = item.kind == Item::Sum || (field && isNumberKind(field->kind()));
            Placed p;
            p.name = item.name;
            p.title = item.title;
            p.band = band.kind;
            p.box = QRectF(kMargin + item.left, m_y + item.top, item.width, item.height);
            p.font = item.font;
            p.align = item.align;
            if (band.kind == Band::Row)
                p.row = noRow ? -1 : m_rowsPlaced;
            switch (item.kind) {
            case Item::Label:
                p.text = item.text;
                break;
            case Item::Field:
                // a value is one line, kept to its column
                p.text = Format::oneLine(valueText(item, field, noRow));
                p.clipped = !figure;
                break;
            case Item::Sum:
                p.text = Mask::format(item.mask, m_sums.value(item.name));
                break;
            case Item::DateTime:
                p.text = m_moment.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
                break;
            case Item::Date:
                p.text = Format::date(m_moment.date());
                break;
            case Item::PageNumber:
                p.text = QString::number(m_number);
                break;
            case Item::Image:
                p.kind = Placed::Picture;
                p.image = item.image;
                break;
            }
            if (figure)
                fitFigure(p);
            if (item.growsWithText && p.kind == Placed::Text) {
                // a label grows away from the side it is aligned to
                const double growth = std::max(0.0, widthOf(item.font, p.text) - p.box.width());
                if (item.align == Align::Right)
                    p.box.setLeft(p.box.left() - growth);
                else if (item.align == Align::Centre)
                    p.box.adjust(-growth / 2, 0, growth / 2, 0);
                else
                    p.box.setWidth(p.box.width() + growth);
            }
            page.placed.append(std::move(p));
        }
        if (band.ruleBottom)
            page.placed.append(rule(m_y + band.height, band.kind));
        m_y += band.height;
        if (band.kind == Band::Row && !noRow)
            ++m_rowsPlaced;
    }
    // What a page starts from: the pages before it, the rows they placed and their totals.
    struct Resume {
        int number = 0;
        int rowsPlaced = 0;
        QHash<QString, Money> sums;
    };
    Resume resume() const { return {m_number, m_rowsPlaced, m_sums}; }
    void restore(const Resume &from)
    {
        m_number = from.number;
        m_rowsPlaced = from.rowsPlaced;
        m_sums = from.sums;
        m_fields.clear(); // found in the layout as it was: the items have moved
    }
    void addSums(const Band &summary, Dataset &rows, bool noRow)
    {
        for (const Item &item : summary.items) {
            if (item.kind != Item::Sum || noRow)
                continue;
            // in whole cents; an amount stored as blank text is no amount
            if (const ::Field *field = fieldOf(item, rows))
                m_sums[item.name] += Money::fromStored(field->value()).value_or(Money());
        }
    }

private:
    // an item's field, found once a run: every row asks for it
    const ::Field *fieldOf(const Item &item, const Dataset &rows)
    {
        // Kept by the item's address. A column that was not found is kept as null too, and is not
        // searched for again.
        auto found = m_fields.find(&item);
        if (found == m_fields.end())
            found = m_fields.insert(&item, rows.findField(item.text));
        return *found;
    }

    Layout &m_layout;
    Page m_page;
    int m_number = 0;
    qsizetype m_placedPerPage = 0;
    QHash<const Item *, const ::Field *> m_fields;
    QDateTime m_moment;
    // Where the top of the next band goes, in millimetres from the top of the paper.
    double m_y = 0;
    double m_bottom = 0;
    int m_rowsPlaced = 0;
    QHash<QString, Money> m_sums;
};
}

// Changes this layout and returns it, so calls can be chained. Without a page header nothing is
// added, and a second call adds its lines over the first ones.
Layout &Layout::withLetterhead(const QStringList &lines)
{
    Band *header = band(Band::PageHeader);
    if (!header)
        return *this;
    // beside the logo and the title, in three lines at most, above the column headings
    for (int i = 0; i < std::min<int>(int(lines.size()), 3); ++i) {
        // The lines start 120.5 mm into the band, at 1, 5 and 9 mm from its top; the first is
        // larger and bold.
        Item line = label("Letterhead", "", kBandWidth - 70.0, 1.0 + i * 4.0, 70.0,
                          {QStringLiteral("Arial"), i == 0 ? 9.0 : 8.0, i == 0}, Align::Right);
        line.text = lines[i];
        header->items << line;
    }
    return *this;
}

struct Pagination::State {
    // Where a page begins, so that it can be laid out again.
    struct Mark {
        Layout layout; // as the page begins: the events of a run may change the layout's texts
        Paging::Resume paging;
        int row = 0; // the first row the page prints
        bool rowsLeft = false;
        bool summaryLeft = false;
    };

    State(const Layout &laidOut, Dataset &dataset, const QDateTime &when)
        : layout(laidOut)
        , rows(dataset)
        , moment(when)
        , paging(layout, moment)
    {
    }
    Mark mark() const { return {layout, paging.resume(), noRows ? 0 : rows.currentRow(), rowsLeft, summaryLeft}; }
    void findBands()
    {
        row = layout.band(Band::Row);
        summary = layout.band(Band::Summary);
    }
    // The page at position begins: its mark kept, its header placed.
    void startPage()
    {
        if (position < marks.size())
            marks[position] = mark();
        else
            marks.append(mark());
        paging.startPage();
    }
    // The last page is done: the rows' cursor goes back where it was.
    void putCursorBack()
    {
        if (cursorAway && place >= 0)
            rows.goToBookmark(place);
        cursorAway = false;
    }

    Layout layout;
    Dataset &rows;
    const QDateTime moment;
    Paging paging;
    Run events;
    Dataset::Bookmark place = -1;
    bool cursorAway = false;
    const Band *row = nullptr;
    const Band *summary = nullptr;
    bool noRows = false;
    bool rowsLeft = false;
    bool summaryLeft = false;
    QList<Mark> marks; // of every page begun
    int position = 0;  // the page next() lays out
    int laidOut = 0;   // pages laid out at least once
    bool complete = false;
};

Pagination::Pagination(const Layout &layout, Dataset &rows, const QDateTime &moment)
    : d(std::make_unique<State>(layout, rows, moment))
{
    d->events.m_layout = &d->layout;
    if (d->layout.beforePrint)
        d->layout.beforePrint(d->events);
    d->findBands();
    // a shared table is read through its own cursor: it is left where it was
    d->place = rows.bookmark();
    // with no row the row band prints once, empty
    d->noRows = rows.isEmpty();
    if (!d->noRows) {
        rows.first();
        d->cursorAway = true;
    }
    d->rowsLeft = d->row != nullptr;
    d->summaryLeft = d->summary != nullptr;
    d->startPage();
}

Pagination::~Pagination()
{
    d->putCursorBack();
}

bool Pagination::done() const
{
    return d->complete && d->position >= d->laidOut;
}

int Pagination::position() const
{
    return d->position;
}

int Pagination::pagesKnown() const
{
    return d->laidOut;
}

bool Pagination::complete() const
{
    return d->complete;
}

void Pagination::seek(int index)
{
    State &s = *d;
    const State::Mark from = s.marks.value(std::clamp(index, 0, int(s.marks.size()) - 1));
    s.position = std::clamp(index, 0, int(s.marks.size()) - 1);
    s.layout = from.layout;
    s.findBands();
    s.paging.restore(from.paging);
    s.events.m_newPage = false;
    s.events.m_rowsOnPage = 0;
    s.rowsLeft = from.rowsLeft;
    s.summaryLeft = from.summaryLeft;
    if (s.rowsLeft && !s.noRows) {
        // walked to the page's first row again: a long report keeps no row it has passed
        s.rows.rewind();
        for (int r = 0; r < from.row; ++r)
            s.rows.next();
        s.cursorAway = true;
    }
    s.paging.startPage();
}

Page Pagination::next()
{
    State &s = *d;
    Run &events = s.events;
    // a page ends where the next band does not fit, or where an event asked for a new page
    auto pageEnds = [&](const Band &band) {
        if (!events.m_newPage && s.paging.fits(band))
            return false;
        events.m_newPage = false;
        events.m_rowsOnPage = 0;
        return true;
    };
    auto finished = [&] {
        Page done = s.paging.finishPage();
        s.laidOut = std::max(s.laidOut, ++s.position);
        return done;
    };
    auto turned = [&] {
        Page done = finished();
        s.startPage();
        return done;
    };
    while (s.rowsLeft) {
        if (pageEnds(*s.row))
            return turned();
        s.paging.place(*s.row, &s.rows, s.noRows);
        if (s.summary)
            s.paging.addSums(*s.summary, s.rows, s.noRows);
        ++events.m_rowsOnPage;
        if (s.layout.rowAfterPrint)
            s.layout.rowAfterPrint(events);
        if (!s.noRows)
            s.rows.next();
        s.rowsLeft = !s.noRows && !s.rows.atEnd();
    }
    if (s.summaryLeft && s.summary) {
        if (pageEnds(*s.summary))
            return turned();
        s.paging.place(*s.summary, &s.rows);
        s.summaryLeft = false;
    }
    s.complete = true;
    s.marks.resize(s.position + 1); // no page follows the last
    s.putCursorBack();
    return finished();
}

// The run works on a copy, so texts set by events do not stay in this layout. It gives at least
// one page, and holds them all in memory at once.
QList<Page> Layout::run(Dataset &rows, const QDateTime &moment)
{
    QList<Page> pages;
    for (Pagination pagination(*this, rows, moment); !pagination.done();)
        pages.append(pagination.next());
    return pages;
}

// Spaces at either end also call for quotes, so that a reader does not trim them. The amount
// 1,234.50 becomes "1,234.50", and quotes inside the text are doubled.
QString csvField(const QString &text)
{
    const bool needsQuotes =
        !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || std::any_of(text.begin(), text.end(), [](QChar c) {
                                return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r')
                                       || c == QLatin1Char('\n');
                            }));
    if (!needsQuotes)
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Builds lines from the titled texts in the row and summary bands. It must see the pages in order,
// with one object for the run, as the title line and the row count carry over.
QString CsvLines::of(const Page &page)
{
    QStringList titles;
    QStringList lines;
    QStringList row;
    for (const Placed &p : page.placed) {
        if (p.kind != Placed::Text || p.title.isEmpty())
            continue;
        if (p.band == Band::Row) {
            if (p.row <= 0 && !m_titled) // the first printed row, or the empty one: there is one of them
                titles << p.title;
            if (p.row < 0)
                continue;          // the empty row of a report without rows is no data
            // With one row seen m_rows is 1, so the items of row 0 join the current line and the
            // first item of row 1 ends it.
            if (p.row >= m_rows) { // the first item of a printed row
                if (!row.isEmpty())
                    lines << row.join(QLatin1Char(','));
                row.clear();
                m_rows = p.row + 1;
            }
            row << csvField(p.text);
        } else if (p.band == Band::Summary) {
            // The last row is still being gathered when the summary starts, and must be written
            // before the totals.
            if (!row.isEmpty())
                lines << row.join(QLatin1Char(','));
            row.clear();
            lines << csvField(p.title) + QLatin1Char(',') + csvField(p.text);
        }
    }
    if (!row.isEmpty())
        lines << row.join(QLatin1Char(','));
    if (!m_titled) {
        lines.prepend(titles.join(QLatin1Char(',')));
        m_titled = true;
    }
    // A page with lines ends in a line break, so the pages' texts can simply be joined; one that
    // adds nothing gives an empty text.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString csv(const QList<Page> &pages)
{
    CsvLines lines;
    QString text;
    for (const Page &page : pages)
        text += lines.of(page);
    return text;
}

QString dump(const QList<Page> &pages)
{
    QStringList lines;
    // One decimal is written, so differences well below a tenth of a millimetre seldom show.
    auto mm = [](double v) { return QString::number(v, 'f', 1); };
    for (int p = 0; p < pages.size(); ++p) {
        lines << QStringLiteral("page %1").arg(p + 1);
        for (const Placed &placed : pages[p].placed) {
            const QString at =
                QStringLiteral("%1 %2 %3 %4")
                    .arg(mm(placed.box.left()), mm(placed.box.top()), mm(placed.box.width()), mm(placed.box.height()));
            switch (placed.kind) {
            case Placed::Rule:
                lines << QStringLiteral("  rule %1").arg(at);
                break;
            case Placed::Picture:
                lines << QStringLiteral("  picture %1 %2").arg(placed.name, at);
                break;
            case Placed::Text:
                // The values go in with a single call, so a percent sign and digit within a
                // printed text are not taken for a place to fill.
                lines << QStringLiteral("  text %1 %2 %3 %4%5 %6 \"%7\"")
                             .arg(placed.name, at, placed.font.family, QString::number(placed.font.points),
                                  placed.font.bold ? QStringLiteral(" bold") : QString(),
                                  placed.align == Align::Left    ? QStringLiteral("left")
                                  : placed.align == Align::Right ? QStringLiteral("right")
                                                                 : QStringLiteral("centre"),
                                  placed.text);
                break;
            }
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}
