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

bool Report::print(const QList<Page> &pages, QPrinter &printer, const QList<int> &which)
{
    printer.setFullPage(true);
    return paintPages(printer, pages, which);
}

QList<int> Report::pagesChosen(const QPrinter &printer, int count, int current)
{
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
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
        if (m_page + 1 >= m_pages.size())
            layOutFor(0);
        showPage(m_page + 1);
    });
    add("lastButton", QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        if (layOutAll())
            showPage(int(m_pages.size()) - 1);
    });
    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_where);
    // zooming goes on from the size shown, page width included
    add("zoomOutButton", QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] {
        m_dpi = std::max(24.0, m_dpi / 1.25);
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
    m_area->setWidget(m_sheet);
    column->addWidget(m_area, 1);
    m_area->viewport()->installEventFilter(this);
    // the size it comes back to from maximized, and keeps where nothing maximizes it
    if (const QScreen *where = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(where->availableSize() * 4 / 5);
    setWindowState(Qt::WindowMaximized);
    // the first pages at once, the others while the user reads them
    layOutFor(250);
    m_layingOut = new QTimer(this);
    connect(m_layingOut, &QTimer::timeout, this, [this] { layOutFor(40); });
    if (m_pagination && !m_pagination->done())
        m_layingOut->start(0);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

bool ReportPreview::laidOut() const
{
    return !m_pagination || m_pagination->done();
}

void ReportPreview::layOutFor(int milliseconds)
{
    if (laidOut())
        return;
    QElapsedTimer clock;
    clock.start();
    do
        m_pages.append(m_pagination->next());
    while (!m_pagination->done() && clock.elapsed() < milliseconds);
    if (m_pagination->done()) {
        m_pagination.reset(); // the rows are read: the book is free of the report
        if (m_layingOut)
            m_layingOut->stop();
    }
    sayWhere();
}

bool ReportPreview::layOutAll()
{
    if (laidOut())
        return true;
    QProgressDialog progress(QStringLiteral("Laying out the pages..."), QStringLiteral("Cancel"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    while (!laidOut() && !progress.wasCanceled()) {
        layOutFor(100);
        progress.setLabelText(QStringLiteral("Laying out the pages: %1 so far...").arg(m_pages.size()));
        progress.setValue(0);
    }
    return laidOut();
}

void ReportPreview::sayWhere()
{
    if (m_pages.isEmpty())
        return;
    m_where->setText(laidOut() ? QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(m_pages.size())
                               : QStringLiteral("Page %1 of %2 so far...").arg(m_page + 1).arg(m_pages.size()));
}

void ReportPreview::showPage(int index)
{
    if (m_pages.isEmpty())
        return;
    m_page = std::clamp(index, 0, int(m_pages.size()) - 1);
    sayWhere();
    paintPage();
}

void ReportPreview::paintPage()
{
    if (m_pageWidth) {
        // the paper as wide as the view, less room for a scroll bar
        const double width = m_area->viewport()->width() - m_area->verticalScrollBar()->sizeHint().width() - 8;
        m_dpi = std::max(24.0, width / (m_pages[m_page].width() / 25.4));
    }
    // painted at the screen's own pixels, so that the text stays sharp on a scaled screen
    const qreal ratio = devicePixelRatioF();
    QImage page = Report::image(m_pages[m_page], m_dpi * ratio);
    page.setDevicePixelRatio(ratio);
    m_sheet->setPixmap(QPixmap::fromImage(page));
    m_sheet->resize(page.deviceIndependentSize().toSize());
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // the view's own size, which it takes only after the window's: the window may be shown before
    // it is sized (maximized or not, as the desktop decides)
    if (watched == m_area->viewport() && event->type() == QEvent::Resize && m_pageWidth && !m_pages.isEmpty())
        paintPage();
    return QDialog::eventFilter(watched, event);
}

namespace {
// What a file may not hold in its name ("/"), and what reads badly there (":"), as a hyphen.
QString asFileName(const QString &text)
{
    return QString(text).replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
}

QString fileDate(const QDate &day)
{
    return day.toString(QStringLiteral("MM-dd-yyyy"));
}
}

QString Report::fileName(const QString &title, const QDate &from, const QDate &to)
{
    return asFileName(QStringLiteral("%1 %2 to %3").arg(title, fileDate(from), fileDate(to)));
}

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
    saveAs(QStringLiteral("Save as PDF"), QStringLiteral(".pdf"),
           [this](const QString &file, QString *why) { return Report::writePdf(m_pages, file, why); });
}

void ReportPreview::saveCsv()
{
    saveAs(QStringLiteral("Save as CSV"), QStringLiteral(".csv"), [this](const QString &file, QString *why) {
        if (!m_csv)
            return Report::writeCsv(m_pages, file, why);
        const QByteArray bytes = m_csv().toUtf8();
        return SafeFile::write(
            file, [&](QIODevice &out) { return out.write(bytes) == bytes.size(); }, why);
    });
}

void ReportPreview::print()
{
    if (!layOutAll())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, int(m_pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!Report::print(m_pages, printer, Report::pagesChosen(printer, int(m_pages.size()), m_page)))
        Messages::error(QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()), this);
}

void Report::preview(std::unique_ptr<Pagination> pagination, Query &rows, const QString &title, QWidget *parent,
                     const QString &fileName)
{
    {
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
    return print(pages, printer, pagesChosen(printer, int(pages.size()), 0));
}
