/*
 * Shows a report's pages one at a time, and prints them or saves them as PDF or CSV. The pages
 * come either from a list given whole or from a pagination that lays them out in order; page() and
 * pages() hide the difference from the rest. The pagination has a single position, shared by the
 * background timer, the page shown and the writing of a file, so whoever calls next() first checks
 * or moves that position. Printing and saving finish the laying out first, because they need the
 * full count, and then draw the pages through a callable that hands them on one by one.
 */
#include "ui/windows/ReportPreview.h"

#include "core/Clock.h"
#include "core/Query.h"
#include "core/SafeFile.h"
#include "print/Painter.h"
#include "ui/controls/Messages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <malloc.h>
#include <memory>
#include <numeric>

namespace {
// The pages kept around the one shown: paging back and forth near it lays nothing out again.
constexpr int kKept = 24;

// A progress dialog over the preview, shown only when the work is long enough to need it.
void showWhenSlow(QProgressDialog &progress)
{
    // Modal, so that the user cannot turn pages, zoom or close the preview while the work uses the
    // same pagination.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
}
}

bool Report::print(const QList<Page> &pages, QPrinter &printer, const QList<int> &which)
{
    // With the full page set, the coordinates start at the paper's corner and not at the printable
    // area's, so it must come before the painting.
    printer.setFullPage(true);
    return paintPages(printer, pages, which);
}

// Turns the dialog's page numbers, which count from 1, into indexes from 0: pages 3 to 5 of 10
// give 2, 3, 4, or 4, 3, 2 with the last page first.
QList<int> Report::pagesChosen(const QPrinter &printer, int count, int current)
{
    int first = 0;
    int last = count - 1;
    // A from page of 0 means that no range was set, and then every page is taken.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        // A range past the end is cut: 8 to 20 of 10 pages gives indexes 7 to 9. One that starts
        // past the end leaves first above last, and the list stays empty.
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = current;
    }
    QList<int> pages;
    for (int i = first; i <= last; ++i)
        pages << i;
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

ReportPreview::ReportPreview(const QList<Report::Page> &pages, const QString &title, QWidget *parent)
    : ReportPreview(std::unique_ptr<Report::Pagination>(), title, parent)
{
    // The other constructor ran with neither a pagination nor pages, so its own showPage(0) had
    // nothing to show; the first page is shown here, once the list is in place.
    m_pages = pages;
    showPage(0);
}

ReportPreview::ReportPreview(std::unique_ptr<Report::Pagination> pagination, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_pagination(std::move(pagination))
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    column->addLayout(bar);
    auto add = [&](const char *name, const QString &caption, const QKeySequence &keys, auto slot) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // An auto-default button in a dialog is pressed by Enter; here a key presses a button only
        // through its shortcut.
        button->setAutoDefault(false);
        if (!keys.isEmpty())
            button->setShortcut(keys);
        bar->addWidget(button);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    add("firstButton", QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    add("priorButton", QStringLiteral("Prior"), QKeySequence(Qt::Key_PageUp), [this] { showPage(m_page - 1); });
    add("nextButton", QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown), [this] {
        // On the last page known, one more is laid out at once: even with 0 milliseconds
        // layOutFor() does a page before it looks at the clock. At the report's true end nothing
        // is added and showPage() stays on the last page.
        if (m_page + 1 >= pageCount())
            layOutFor(0);
        showPage(m_page + 1);
    });
    add("lastButton", QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        // The last page is known only when all are laid out; after Cancel the page shown stays.
        if (layOutAll())
            showPage(pageCount() - 1);
    });
    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_where);
    // zooming goes on from the size shown, page width included
    add("zoomOutButton", QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] {
        // A step is a factor of 1.25, so 96 dpi becomes 76.8 and zooming in again gives 96. The
        // size stays between 24 and 400 dpi.
        m_dpi = std::max(24.0, m_dpi / 1.25);
        // Left on, the page width would make paintPage() work out m_dpi afresh and undo the zoom.
        m_pageWidth = false;
        paintPage();
    });
    add("zoomInButton", QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] {
        m_dpi = std::min(400.0, m_dpi * 1.25);
        m_pageWidth = false;
        paintPage();
    });
    add("pageWidthButton", QStringLiteral("Page Width"), QKeySequence(), [this] {
        m_pageWidth = true;
        paintPage();
    });
    bar->addStretch();
    add("printButton", QStringLiteral("Print..."), QKeySequence::Print, [this] { print(); });
    add("savePdfButton", QStringLiteral("Save as PDF..."), QKeySequence::Save, [this] { savePdf(); });
    add("saveCsvButton", QStringLiteral("Save as CSV..."), QKeySequence(), [this] { saveCsv(); });
    add("closeButton", QStringLiteral("Close"), QKeySequence(), [this] { accept(); });

    m_area = new QScrollArea(this);
    m_area->setAlignment(Qt::AlignHCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_sheet = new QLabel;
    m_sheet->setObjectName(QStringLiteral("pageSheet"));
    m_sheet->setAccessibleName(QStringLiteral("Report page"));
    // The label was made without a parent; the scroll area takes ownership of it here.
    m_area->setWidget(m_sheet);
    column->addWidget(m_area, 1);
    m_area->viewport()->installEventFilter(this);
    // the size it comes back to from maximized, and keeps where nothing maximizes it
    if (const QScreen *where = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(where->availableSize() * 4 / 5);
    setWindowState(Qt::WindowMaximized);
    // the first pages at once, the others while the user reads them
    layOutFor(250);
    // Made only after the first pages are laid out, which is why layOutFor() tests the pointer
    // before it stops the timer.
    m_layingOut = new QTimer(this);
    connect(m_layingOut, &QTimer::timeout, this, [this] { layOutFor(40); });
    // An interval of 0 fires whenever the event loop has nothing else waiting, so each 40 ms slice
    // gives way to the user's clicks and keys.
    if (!laidOut())
        m_layingOut->start(0);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

// A report given whole counts as laid out, so layOutFor() and layOutAll() return at once for it.
bool ReportPreview::laidOut() const
{
    return !m_pagination || m_pagination->complete();
}

int ReportPreview::pageCount() const
{
    return m_pagination ? m_pagination->pagesKnown() : int(m_pages.size());
}

void ReportPreview::layOutFor(int milliseconds)
{
    if (laidOut())
        return;
    QElapsedTimer clock;
    clock.start();
    // Showing a page that was no longer kept leaves the position in the middle of the report;
    // next() from there would lay out known pages again and count no new ones.
    if (m_pagination->position() != m_pagination->pagesKnown())
        m_pagination->seek(m_pagination->pagesKnown()); // on from where the laying out stopped
    do {
        // Read before next(), which moves the position on.
        const int index = m_pagination->position();
        keep(index, m_pagination->next());
    } while (!m_pagination->complete() && clock.elapsed() < milliseconds);
    if (m_pagination->complete() && m_layingOut)
        m_layingOut->stop();
    sayWhere();
}

// Keeps a page and drops others beyond kKept. With page 10 shown and pages 0 to 24 held, page 24
// is 14 away and page 0 only 10, so 24 goes. Only the two ends are compared, since the keys are
// sorted and the farthest is one of them; on a tie the later page goes.
void ReportPreview::keep(int index, Report::Page page)
{
    m_kept[index] = std::move(page);
    // the farthest from the one shown goes first
    while (m_kept.size() > kKept)
        m_kept.erase(std::abs(m_kept.firstKey() - m_page) > std::abs(m_kept.lastKey() - m_page) ? m_kept.begin()
                                                                                                : std::prev(m_kept.end()));
}

// The index must be the page shown, m_page: keep() may drop any other at once, and the lookup at
// the end would then add an empty page. The reference points into the map or the list, so it is
// for use at once and not for storing.
const Report::Page &ReportPreview::page(int index)
{
    if (!m_pagination)
        return m_pages[index];
    if (!m_kept.contains(index)) {
        m_pagination->seek(index);
        keep(index, m_pagination->next());
    }
    return m_kept[index];
}

// Returns a callable that gives the next chosen page at each call and nothing after the last. It
// holds this window's pointer, so it must not outlive the window.
Report::NextPage ReportPreview::pages(const QList<int> &which)
{
    if (!m_pagination)
        return [this, which, i = 0]() mutable -> std::optional<Report::Page> {
            if (i >= which.size())
                return std::nullopt;
            return m_pages[which[i++]];
        };
    // A pagination runs forward, so a descending order would need a seek for each page.
    if (!std::is_sorted(which.begin(), which.end())) {
        // the last page first: the pages laid out in their order, kept, and given as asked
        QList<int> ascending = which;
        // Sorted, the list takes the forward branch below, so the call to pages() goes only one
        // level deep.
        std::sort(ascending.begin(), ascending.end());
        auto chosen = std::make_shared<QMap<int, Report::Page>>();
        const Report::NextPage forward = pages(ascending);
        // One call for each index, so forward() has not run out when its result is dereferenced.
        // All the chosen pages are in memory together here, while the forward branch hands them on
        // singly.
        for (int index : ascending)
            chosen->insert(index, *forward());
        return [chosen, which, i = 0]() mutable -> std::optional<Report::Page> {
            if (i >= which.size())
                return std::nullopt;
            return chosen->value(which[i++]);
        };
    }
    return [this, which, i = 0]() mutable -> std::optional<Report::Page> {
        if (i >= which.size())
            return std::nullopt;
        const int index = which[i++];
        // Neighbouring pages need no seek: for 3, 4, 5 it is done at most once, before 3. The
        // position is checked for every page because page() moves it too.
        if (m_pagination->position() != index)
            m_pagination->seek(index);
        return m_pagination->next();
    };
}

// Lays out the rest in slices of 100 ms. After a Cancel the pages counted so far remain known, and
// the background timer, still running, goes on from them.
bool ReportPreview::layOutAll()
{
    if (laidOut())
        return true;
    QProgressDialog progress(QStringLiteral("Laying out the pages..."), QStringLiteral("Cancel"), 0, 0, this);
    showWhenSlow(progress);
    while (!laidOut() && !progress.wasCanceled()) {
        layOutFor(100);
        progress.setLabelText(QStringLiteral("Laying out the pages: %1 so far...").arg(pageCount()));
        progress.setValue(0);
    }
    return laidOut();
}

void ReportPreview::sayWhere()
{
    if (pageCount() == 0)
        return;
    m_where->setText(laidOut() ? QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(pageCount())
                               : QStringLiteral("Page %1 of %2 so far...").arg(m_page + 1).arg(pageCount()));
}

void ReportPreview::showPage(int index)
{
    if (pageCount() == 0)
        return;
    // Clamped, so Prior on the first page, which asks for -1, stays there. m_page is set before
    // the painting because keep() measures its distances from it.
    m_page = std::clamp(index, 0, pageCount() - 1);
    sayWhere();
    paintPage();
}

// Draws the page shown into the label, at the zoomed size or, with m_pageWidth on, at the size
// that fits the view.
void ReportPreview::paintPage()
{
    const Report::Page &shown = page(m_page);
    if (m_pageWidth) {
        // the paper as wide as the view, less room for a scroll bar
        const double width = m_area->viewport()->width() - m_area->verticalScrollBar()->sizeHint().width() - 8;
        // The paper's width over 25.4 turns millimetres into inches: 215.9 mm is 8.5 inches, and
        // in 1020 pixels that gives 120 dpi. It is stored in m_dpi so that a zoom starts from it.
        m_dpi = std::max(24.0, width / (shown.width() / 25.4));
    }
    // painted at the screen's own pixels, so that the text stays sharp on a scaled screen
    const qreal ratio = devicePixelRatioF();
    // On a screen scaled by 2, a page at 96 dpi is painted at 192; the ratio set on the image then
    // brings it back to the same size on the screen.
    QImage image = Report::image(shown, m_dpi * ratio);
    image.setDevicePixelRatio(ratio);
    m_sheet->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label takes the page's size by hand, in
    // logical pixels.
    m_sheet->resize(image.deviceIndependentSize().toSize());
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // the view's own size, which it takes only after the window's: the window may be shown before
    // it is sized (maximized or not, as the desktop decides)
    if (watched == m_area->viewport() && event->type() == QEvent::Resize && m_pageWidth && pageCount() > 0)
        paintPage();
    // The event is passed on, not swallowed, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

// The dialog is held by reference and must outlive the callable returned.
Report::NextPage ReportPreview::pagesShowingProgress(const QList<int> &which, QProgressDialog &progress)
{
    progress.setRange(0, int(which.size()));
    return [next = pages(which), &progress, done = 0]() mutable {
        // Counts the pages already handed out: for 3 pages the calls set 0, 1 and 2, and the call
        // that finds the end sets 3, the full range.
        progress.setValue(done++);
        return next();
    };
}

// Covers only the pages known so far, so a caller wanting the whole report runs layOutAll() first,
// as saveAs() does.
QList<int> ReportPreview::everyPage() const
{
    QList<int> every(pageCount());
    std::iota(every.begin(), every.end(), 0);
    return every;
}

namespace {
// What a file may not hold in its name ("/"), and what reads badly there (":"), as a hyphen.
QString asFileName(const QString &text)
{
    // Works on a copy, as replace() changes the string it is called on: "A/P: May" becomes "A-P-
    // May".
    return QString(text).replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
}

QString fileDate(const QDate &day)
{
    return day.toString(QStringLiteral("MM-dd-yyyy"));
}
}

QString Report::fileName(const QString &title, const QDate &from, const QDate &to)
{
    // The title is cleaned together with the dates, as it may hold a slash of its own.
    return asFileName(QStringLiteral("%1 %2 to %3").arg(title, fileDate(from), fileDate(to)));
}

// The steps common to PDF and CSV; write does the writing, returns whether it succeeded and puts
// the reason for a failure in its second argument. The ending comes with its dot: ".pdf" gives the
// filter "PDF (*.pdf)".
void ReportPreview::saveAs(const QString &caption, const QString &ending,
                           const std::function<bool(const QString &, QString *)> &write)
{
    if (!layOutAll())
        return;
    // the program's name leads every preview's title; the file is named after the report
    const QString title = windowTitle().remove(QRegularExpression(QStringLiteral("^Tillbook - ")));
    const QString name = m_fileName.isEmpty() ? asFileName(title + QLatin1Char(' ') + fileDate(Clock::today())) : m_fileName;
    QString file =
        Messages::chooseFile(caption, QStringLiteral("%1 (*%2)").arg(ending.mid(1).toUpper(), ending), this, true, name + ending);
    if (file.isEmpty())
        return;
    // "June" becomes "June.pdf", while "June.PDF" stays as typed.
    if (!file.endsWith(ending, Qt::CaseInsensitive))
        file += ending;
    QString why;
    if (write(file, &why))
        Messages::inform(QStringLiteral("Saved to %1.").arg(file), this);
    else
        Messages::error(QStringLiteral("The report cannot be written to %1: %2. Nothing was written there.").arg(file, why),
                        this);
}

void ReportPreview::savePdf()
{
    saveAs(QStringLiteral("Save as PDF"), QStringLiteral(".pdf"), [this](const QString &file, QString *why) {
        // A null text for the Cancel button leaves it out: once begun, the writing cannot be
        // cancelled from the dialog.
        QProgressDialog progress(QStringLiteral("Writing %1...").arg(file), QString(), 0, 0, this);
        showWhenSlow(progress);
        // What is passed makes the source of pages and is not the source itself: each call starts
        // again at the first page, with the progress back at its beginning.
        return Report::writePdfOf([&] { return pagesShowingProgress(everyPage(), progress); }, file, why);
    });
}

void ReportPreview::saveCsv()
{
    saveAs(QStringLiteral("Save as CSV"), QStringLiteral(".csv"), [this](const QString &file, QString *why) {
        // Without a CSV of the report's own, the rows come from its pages, drawn one by one.
        if (!m_csv) {
            QProgressDialog progress(QStringLiteral("Writing %1...").arg(file), QString(), 0, 0, this);
            showWhenSlow(progress);
            return Report::writeCsvOf(pagesShowingProgress(everyPage(), progress), file, why);
        }
        const QByteArray bytes = m_csv().toUtf8();
        // Compared in bytes, not characters, since UTF-8 may take several for one; a short write
        // counts as a failure.
        return SafeFile::write(
            file, [&](QIODevice &out) { return out.write(bytes) == bytes.size(); }, why);
    });
}

void ReportPreview::print()
{
    // The dialog needs the full count for its range of pages, so a cancelled layout prints
    // nothing.
    if (!layOutAll())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    printer.setFullPage(true);
    QProgressDialog progress(QStringLiteral("Printing..."), QString(), 0, 0, this);
    showWhenSlow(progress);
    // The dialog's choice, read from the printer, becomes indexes, and those become pages handed
    // on one at a time; reverse order goes through the branch of pages() that holds them all.
    if (!Report::paintEach(printer, pagesShowingProgress(Report::pagesChosen(printer, pageCount(), m_page), progress)))
        Messages::error(QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()), this);
}

void Report::preview(std::unique_ptr<Pagination> pagination, Query &rows, const QString &title, QWidget *parent,
                     const QString &fileName)
{
    {
        // The inner block destroys the window, and with it the pagination it owns, before the
        // query is closed and the freed memory is trimmed.
        ReportPreview window(std::move(pagination), title, parent);
        window.setFileName(fileName);
        window.exec();
    }
    rows.close();
    // a long report's rows and pages go back to the system, not only to the program's heap
    malloc_trim(0);
}

void Report::preview(const QList<Page> &pages, const QString &title, QWidget *parent, const QString &fileName)
{
    ReportPreview window(pages, title, parent);
    window.setFileName(fileName);
    window.exec();
}

bool Report::printToDefault(const QList<Page> &pages)
{
    if (QPrinterInfo::defaultPrinter().isNull())
        return false;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // A printer just made has no range set, so every page is chosen; the current page, 0, plays no
    // part.
    return print(pages, printer, pagesChosen(printer, int(pages.size()), 0));
}
