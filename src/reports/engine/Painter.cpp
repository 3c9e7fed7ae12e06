#include "reports/engine/Painter.h"

#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>

namespace Report {
namespace {
bool writePdfTo(const QList<Page> &pages, const QString &file);
}

void paint(QPainter &painter, const Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen thin(Qt::black);
    thin.setWidthF(0.2);
    for (const Placed &p : page.placed) {
        switch (p.kind) {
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
            font.setPointSizeF(p.font.points * 25.4 / painter.device()->logicalDpiY());
            painter.setFont(font);
            const Qt::Alignment align = (p.align == Align::Left    ? Qt::AlignLeft
                                         : p.align == Align::Right ? Qt::AlignRight
                                                                   : Qt::AlignHCenter)
                                        | Qt::AlignTop;
            // a field's value ends with "…" where its column ends; a label may run on
            const QString text = p.clipped
                                     ? QFontMetricsF(font, painter.device()).elidedText(p.text, Qt::ElideRight, p.box.width())
                                     : p.text;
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
    picture.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    picture.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    QPainter painter(&picture);
    painter.scale(perMm, perMm);
    paint(painter, page);
    return picture;
}

bool writePdf(const QList<Page> &pages, const QString &file)
{
    // written beside the target and renamed onto it: a failure leaves an earlier file whole
    const QFileInfo target(file);
    if (target.fileName().isEmpty() || target.isDir() || !QFileInfo(target.absolutePath()).isWritable())
        return false;
    const QString part = file + QStringLiteral(".part");
    if (!writePdfTo(pages, part)) {
        QFile::remove(part);
        return false;
    }
    QFile::remove(file);
    return QFile::rename(part, file);
}

namespace {
bool writePdfTo(const QList<Page> &pages, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72 * 4);
    pdf.setTitle(QStringLiteral("Tillbook"));
    pdf.setCreator(QStringLiteral("Tillbook"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    const double perMm = pdf.resolution() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        painter.save();
        painter.scale(perMm, perMm);
        paint(painter, pages[i]);
        painter.restore();
    }
    return painter.end();
}
}

}

namespace Report {
bool writeCsv(const QList<Page> &pages, const QString &file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(csv(pages).toUtf8());
    return out.commit();
}
}
