/*
 * Turns pages already laid out into pixels, a PDF or a CSV file. Images and PDF share one drawing
 * routine, paint, which works in millimetres: its caller must first scale the painter by dots per
 * millimetre. CSV goes round the drawing and takes its text from csv. Both file writers pass
 * through replaceWhole, which decides whether the new file takes the place of the old one.
 */
#include "reports/engine/Painter.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>
#include <functional>

namespace Report {
void paint(QPainter &painter, const Page &page)
{
    // Pen, font and render hints change below; saving and restoring hands the painter back as it
    // came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen thin(Qt::black);
    // In the painter's units, so 0.2 mm on any device once the caller has scaled it.
    thin.setWidthF(0.2);
    for (const Placed &p : page.placed) {
        switch (p.kind) {
        // A rule is the top edge of its box; the box's height plays no part.
        case Placed::Rule:
            painter.setPen(thin);
            painter.drawLine(p.box.topLeft(), p.box.topRight());
            break;
        case Placed::Picture:
            if (!p.image.isNull())
                painter.drawImage(p.box, p.image);
            break;
        case Placed::Text: {
            painter.setPen(Qt::black);
            // the painter counts millimetres: a point is 25.4 / 72 of them, whatever the device
            QFont font = qfont(p.font);
            // Qt turns points into dots by dpi / 72, which cancels the dpi here. Ten points at 96
            // dpi become 2.65, which Qt makes 3.53 units, and 10 × 25.4 / 72 is 3.53 mm.
            font.setPointSizeF(p.font.points * 25.4 / painter.device()->logicalDpiY());
            painter.setFont(font);
            const Qt::Alignment align = (p.align == Align::Left    ? Qt::AlignLeft
                                         : p.align == Align::Right ? Qt::AlignRight
                                                                   : Qt::AlignHCenter)
                                        | Qt::AlignTop;
            // a text value ends with "…" where its column ends; a label or a figure may run on
            const QString text = p.clipped
                                     ? QFontMetricsF(font, painter.device()).elidedText(p.text, Qt::ElideRight, p.box.width())
                                     : p.text;
            // The box is made 2 mm deeper and clipping is off, so a line taller than its box still
            // prints whole.
            painter.drawText(p.box.adjusted(0, 0, 0, 2), int(align) | Qt::TextDontClip, text);
            break;
        }
        }
    }
    painter.restore();
}

QImage image(const Page &page, double dotsPerInch)
{
    const double perMm = dotsPerInch / 25.4;
    QImage picture(int(kPaperWidth * perMm), int(kPaperHeight * perMm), QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Must be set before the painter begins: paint divides by the image's own dpi, and another
    // value would print the text at a wrong size against the boxes.
    picture.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    picture.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    QPainter painter(&picture);
    painter.scale(perMm, perMm);
    paint(painter, page);
    return picture;
}

namespace {
// The file is written beside its target and renamed onto it only when whole: a failure at any
// step leaves an earlier file as it was.
bool replaceWhole(const QString &file, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!write(out)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool writePdfTo(const QList<Page> &pages, QIODevice &out)
{
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageOrientation(QPageLayout::Portrait);
    // With no margins the painter's origin is the corner of the paper, as it is for an image.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72 * 4);
    pdf.setTitle(QStringLiteral("Tillbook"));
    pdf.setCreator(QStringLiteral("Tillbook"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    const double perMm = pdf.resolution() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        // The writer opens with a page of its own, so a new one is asked for only from the second
        // on.
        if (i > 0)
            pdf.newPage();
        // Saved and restored around each page; otherwise the scale would multiply from one page to
        // the next.
        painter.save();
        painter.scale(perMm, perMm);
        paint(painter, pages[i]);
        painter.restore();
    }
    // Ended here rather than by the destructor, so that a failure to finish the PDF reaches
    // replaceWhole before it commits.
    return painter.end();
}
}

bool writePdf(const QList<Page> &pages, const QString &file)
{
    return replaceWhole(file, [&](QIODevice &out) { return writePdfTo(pages, out); });
}

bool writeCsv(const QList<Page> &pages, const QString &file)
{
    return replaceWhole(file, [&](QIODevice &out) {
        const QByteArray text = csv(pages).toUtf8();
        return out.write(text) == text.size(); // a full disk may take a part of it and say nothing
    });
}

}
