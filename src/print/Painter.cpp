#include "print/Painter.h"

#include "print/PdfFile.h"
#include "core/SafeFile.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <numeric>
#include <optional>

namespace Report {
void paint(QPainter &painter, const Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen thin(Qt::black);
    thin.setWidthF(0.2);
    painter.setPen(thin);
    for (const Placed &p : page.placed) {
        if (p.kind == Placed::Rule)
            painter.drawLine(p.box.topLeft(), p.box.topRight());
        else if (p.kind == Placed::Picture && !p.image.isNull())
            painter.drawImage(p.box, p.image);
    }
    // Type is drawn at the device's own dots: made tiny and scaled up, its size would be rounded
    // to a whole dot and print up to a tenth wider than measured. A font is set only when it
    // changes: a page of rows has a few, and a printer or a PDF writes out every change.
    const QTransform toDevice = painter.transform();
    painter.resetTransform();
    painter.setPen(Qt::black);
    std::optional<Font> current;
    std::optional<QFontMetricsF> metrics;
    for (const Placed &p : page.placed) {
        if (p.kind != Placed::Text || p.text.isEmpty())
            continue;
        if (current != p.font) {
            QFont font = qfont(p.font);
            font.setPointSizeF(p.font.points * toDevice.m22() * 25.4 / painter.device()->logicalDpiY());
            painter.setFont(font);
            metrics.emplace(font, painter.device());
            current = p.font;
        }
        const QRectF box = toDevice.mapRect(p.box);
        // a text value ends with "…" where its column ends; a label or a figure may run on
        const QString text = p.clipped ? metrics->elidedText(p.text, Qt::ElideRight, box.width()) : p.text;
        double left = box.left();
        if (p.align != Align::Left) {
            const double width = metrics->horizontalAdvance(text);
            left = p.align == Align::Right ? box.right() - width : box.center().x() - width / 2;
        }
        painter.drawText(QPointF(left, box.top() + metrics->ascent()), text);
    }
    painter.restore();
}

QImage image(const Page &page, double dotsPerInch)
{
    const double perMm = dotsPerInch / 25.4;
    QImage picture(int(page.width() * perMm), int(page.height() * perMm), QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    picture.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    QPainter painter(&picture);
    painter.scale(perMm, perMm);
    paint(painter, page);
    return picture;
}

namespace {
NextPage pagesOf(const QList<Page> &pages, const QList<int> &which)
{
    return [&pages, which, i = 0]() mutable -> std::optional<Page> {
        if (i >= which.size())
            return std::nullopt;
        return pages[which[i++]];
    };
}

NextPage pagesOf(Pagination &run)
{
    return [&run]() -> std::optional<Page> {
        if (run.done())
            return std::nullopt;
        return run.next();
    };
}
}

bool paintEach(QPagedPaintDevice &device, const NextPage &next)
{
    // a page laid out on its side wants the paper so, which the device takes before the page begins
    const auto turnFor = [&device](const Page &page) {
        if (page.landscape)
            device.setPageOrientation(QPageLayout::Landscape);
    };
    std::optional<Page> page = next();
    if (page)
        turnFor(*page);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (bool first = true; page; page = next(), first = false) {
        if (!first) {
            turnFor(*page);
            if (!device.newPage())
                return false;
        }
        // the page shrunk to paper narrower or shorter than Letter (A4), never grown; centred across
        const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
        const double perMm = device.logicalDpiX() / 25.4;
        const double scale = std::min({1.0, paper.width() / (page->width() * perMm), paper.height() / (page->height() * perMm)});
        const double left = (paper.width() - page->width() * perMm * scale) / 2;
        painter.save();
        painter.translate(left, 0);
        painter.scale(perMm * scale, perMm * scale);
        paint(painter, *page);
        painter.restore();
    }
    return painter.end();
}

bool writePdfOf(const std::function<NextPage()> &pages, const QString &file, QString *why)
{
    // in the standard type when every text has its letters, which is quick; else painted by Qt,
    // which embeds the fonts that the texts need
    bool needsFonts = false;
    const bool standard = SafeFile::write(
        file,
        [&](QIODevice &out) {
            const NextPage next = pages();
            PdfFile pdf(out);
            while (const std::optional<Page> page = next()) {
                if (!PdfFile::canSet(*page)) {
                    needsFonts = true;
                    return false;
                }
                if (!pdf.add(*page))
                    return false;
            }
            return pdf.finish();
        },
        why);
    if (standard || !needsFonts)
        return standard;
    return SafeFile::write(
        file,
        [&](QIODevice &out) {
            QPdfWriter pdf(&out);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            pdf.setPageOrientation(QPageLayout::Portrait);
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(72 * 4);
            pdf.setTitle(QStringLiteral("Tillbook"));
            pdf.setCreator(QStringLiteral("Tillbook"));
            return paintEach(pdf, pages());
        },
        why);
}

bool writeCsvOf(const NextPage &next, const QString &file, QString *why)
{
    return SafeFile::write(
        file,
        [&](QIODevice &out) {
            CsvLines lines;
            while (const std::optional<Page> page = next()) {
                const QByteArray text = lines.of(*page).toUtf8();
                if (out.write(text) != text.size()) // a full disk may take a part of it and say nothing
                    return false;
            }
            return true;
        },
        why);
}

bool paintPages(QPagedPaintDevice &device, const QList<Page> &pages, const QList<int> &which)
{
    return paintEach(device, pagesOf(pages, which));
}

bool writePdf(const QList<Page> &pages, const QString &file, QString *why)
{
    QList<int> every(pages.size());
    std::iota(every.begin(), every.end(), 0);
    return writePdfOf([&] { return pagesOf(pages, every); }, file, why);
}

bool writePdf(Pagination &run, const QString &file, QString *why)
{
    return writePdfOf(
        [&run, first = true]() mutable {
            if (!first)
                run.restart();
            first = false;
            return pagesOf(run);
        },
        file, why);
}

bool writeCsv(const QList<Page> &pages, const QString &file, QString *why)
{
    QList<int> every(pages.size());
    std::iota(every.begin(), every.end(), 0);
    return writeCsvOf(pagesOf(pages, every), file, why);
}

bool writeCsv(Pagination &run, const QString &file, QString *why)
{
    return writeCsvOf(pagesOf(run), file, why);
}

}
