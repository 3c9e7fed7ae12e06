#pragma once
#include "core/Schema.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class Dataset;

// A banded report: a page header and a page footer on every page, a row band printed once per
// row of its dataset (read first to last), and a summary after the last row. Sizes are in
// millimetres on Letter paper, portrait, with 12.7 mm margins. Running a report lays it out into
// pages of placed texts, pictures and rules; the pages are then painted on the screen, a printer
// or a PDF, or written out as text for the tests.
namespace Report {

constexpr double kPaperWidth = 215.9;
constexpr double kPaperHeight = 279.4;
constexpr double kMargin = 12.7;
constexpr double kBandWidth = kPaperWidth - 2 * kMargin;

enum class Align { Left, Centre, Right };

struct Font {
    QString family; // as the layout names it (Tahoma, Arial); painted with a metric stand-in
    double points = 8;
    bool bold = false;
    bool operator==(const Font &) const = default;
};

struct Item {
    enum Kind { Label, Field, Sum, DateTime, Date, PageNumber, Image };
    Kind kind = Label;
    QString name; // what the item is: "title", "expensesTotal", or the column of a field
    double left = 0, top = 0, width = 0, height = 4;
    Font font;
    Align align = Align::Left;
    QString text; // a label's text, a field's or a sum's field name
    QString mask; // for numbers
    bool growsWithText = false;
    QImage image;
    QString title; // a field's or a sum's name in a CSV file
};

struct Band {
    enum Kind { PageHeader, Row, Summary, PageFooter };
    Kind kind = Row;
    double height = 0;
    bool ruleTop = false;
    bool ruleBottom = false;
    QList<Item> items;
};

// What a run has placed on a page, in millimetres from the paper's top-left corner.
struct Placed {
    enum Kind { Text, Picture, Rule };
    Kind kind = Text;
    QString name;
    QString title;        // the item's title in a CSV file
    int band = -1;        // Band::Kind of the band it was printed in
    int row = -1;         // in the row band: which printed row (-1: the empty row of a report without rows)
    bool clipped = false; // a text value stays inside its box; a figure is never cut, it is fitted
    QRectF box;
    QString text;
    Font font;
    Align align = Align::Left;
    QImage image;
};

struct Page {
    QList<Placed> placed;
    bool landscape = false; // Letter turned on its side: a wide table's page

    double width() const { return landscape ? kPaperHeight : kPaperWidth; }
    double height() const { return landscape ? kPaperWidth : kPaperHeight; }
};

class Layout;

// What the events of a run may do.
class Run {
public:
    Item &item(const QString &name); // a label whose text an event sets
    void newPage() { m_newPage = true; }
    int rowsOnPage() const { return m_rowsOnPage; }

private:
    friend class Layout;
    Layout *m_layout = nullptr;
    bool m_newPage = false;
    int m_rowsOnPage = 0;
    friend class Pagination;
};

class Layout {
public:
    QList<Band> bands;
    std::function<void(Run &)> beforePrint;   // at the start of every run
    std::function<void(Run &)> rowAfterPrint; // after each printed row

    // Lays the report out over the rows of the dataset, at the moment given for the system data.
    QList<Page> run(Dataset &rows, const QDateTime &moment);
    Band *band(Band::Kind kind);
    // The company's lines at the top right of every page's header, as a business prints its paper.
    Layout &withLetterhead(const QStringList &lines);
};

// A run laid out a page at a time, as the pages are wanted: the first page is there before the
// last row is read, and no page need be kept once it is shown, printed or written. What a page
// starts from (its first row, the totals so far) is kept for every page laid out, so that any of
// them can be laid out again without keeping it. The rows' cursor is back where it was when the
// last page is done, or when the run is abandoned.
class Pagination {
public:
    Pagination(const Layout &layout, Dataset &rows, const QDateTime &moment);
    ~Pagination();
    Pagination(const Pagination &) = delete;
    Pagination &operator=(const Pagination &) = delete;

    bool done() const; // the next page would be past the last
    Page next();       // the page at position(), then on to the one after it; only while not done
    int position() const;
    // The pages laid out at least once, and whether the last of them is the report's last: then
    // it is the report's count of pages.
    int pagesKnown() const;
    bool complete() const;
    // Goes back (or on) to a page laid out before, from what it starts from: index < pagesKnown(),
    // or pagesKnown() itself to go on where the first laying out stopped.
    void seek(int index);
    void restart() { seek(0); } // from the first page again, as the run began

private:
    struct State;
    std::unique_ptr<State> d;
};

// Items as the layouts write them, in millimetres from their band's corner.
Item label(const char *name, const char *text, double left, double top, double width, const Font &font, Align align,
           bool growsWithText = false);
Item field(QLatin1String column, double left, double top, double width, const Font &font, Align align, const QString &mask = {},
           const char *title = nullptr);
Item sum(const char *name, QLatin1String column, double left, double top, double width, const Font &font, const QString &mask,
         const char *title);
Item system(const char *name, Item::Kind kind, double left, double top, double width, const Font &font, Align align,
            bool growsWithText = false);
Item picture(double left, double top, double width, double height, const QImage &image);

// The font a layout's font is painted with.
QFont qfont(const Font &font);
// A text's width in millimetres, as it prints.
double widthOf(const Font &font, const QString &text);
// The same summed from its characters' advances, without kerning: quick for the many figures of
// a report, and how a PDF of standard type sets any text.
double advanceOf(const Font &font, const QString &text);
// How far a line's base line lies below its top, in millimetres.
double ascentOf(const Font &font);
// The text cut to the width given, in millimetres, ending with "…"; whole when it fits.
QString elided(const Font &font, const QString &text, double width);

// A field of a CSV line, quoted where it needs it.
QString csvField(const QString &text);
// The rows and the totals of a run as CSV: a title line, one line a printed row with the
// values as printed, then a line a total. UTF-8, fields quoted where they need it.
QString csv(const QList<Page> &pages);
// The same a page at a time: the lines each page adds, the title line with the first.
class CsvLines {
public:
    QString of(const Page &page);

private:
    bool m_titled = false;
    int m_rows = 0; // rows written
};

// The pages as text, one line a placed thing: what a reference file holds.
QString dump(const QList<Page> &pages);

}
