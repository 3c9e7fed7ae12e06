/*
 * Draws the program's pictures in code, so none is loaded from a file. Every drawing function
 * works in a square of 50 by 50 units with y running down, and picture() scales that square to the
 * size asked for and picks the function by kind. The functions set their own pens and brushes
 * before use, and what they draw later covers what came before. reportLogo() gives the same logo
 * as an image for the reports.
 */
#include "print/Pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kInk(58, 74, 32);
const QColor kLeaf(122, 140, 40);
const QColor kPaper(252, 252, 244);

void key(QPainter &p)
{
    p.setPen(QPen(kInk, 3));
    p.setBrush(Pictures::kColour);
    p.drawEllipse(QRectF(6, 14, 20, 20));
    // The hole is painted in the paper colour, not cut out, so the background does not show
    // through it.
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(12, 20, 8, 8));
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 24), QPointF(44, 24));
    p.drawLine(QPointF(38, 24), QPointF(38, 32));
    p.drawLine(QPointF(43, 24), QPointF(43, 30));
}

void people(QPainter &p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kLeaf.lighter(130));
    p.drawEllipse(QRectF(28, 8, 12, 12));
    // Angles are in sixteenths of a degree: the half turn from 0 leaves the upper half of the
    // ellipse, shoulders with a flat edge at y 35. This figure comes first so that the larger one
    // overlaps it.
    p.drawChord(QRectF(22, 22, 24, 26), 0, 180 * 16);
    p.setBrush(Pictures::kColour);
    p.drawEllipse(QRectF(10, 12, 14, 14));
    p.drawChord(QRectF(3, 28, 28, 30), 0, 180 * 16);
}

void ledger(QPainter &p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(8, 5, 34, 40), 3, 3);
    p.setBrush(kLeaf);
    p.drawRect(QRectF(8, 5, 6, 40));
    p.setPen(QPen(kInk.lighter(150), 1));
    for (int y = 14; y <= 38; y += 6)
        p.drawLine(QPointF(18, y), QPointF(38, y));
    p.setPen(QPen(QColor(170, 30, 30), 2));
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixels here are units of the 50-unit square, so the sign grows with the picture; a size in
    // points would depend on the screen's resolution.
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(18, 14, 24, 24), Qt::AlignCenter, QStringLiteral("$"));
}

void report(QPainter &p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(32, 4);
    page.lineTo(42, 14);
    page.lineTo(42, 46);
    page.lineTo(10, 46);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(32, 4), QPointF(32, 14));
    p.drawLine(QPointF(32, 14), QPointF(42, 14));
    p.setPen(QPen(kLeaf, 3));
    // Gives four lines, at 20, 26, 32 and 38.
    for (int y = 20; y <= 40; y += 6)
        p.drawLine(QPointF(15, y), QPointF(37, y));
}

void pie(QPainter &p)
{
    const QRectF box(5, 5, 40, 40);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Pictures::kColour);
    // The slices run counterclockwise from three o'clock: 90 to 290, 290 to 390 (which is 30), and
    // 30 to 90. Their spans of 200, 100 and 60 degrees close the circle, so changing one means
    // changing another. The last is shifted to stand out from the rest.
    p.drawPie(box, 90 * 16, 200 * 16);
    p.setBrush(kLeaf);
    p.drawPie(box, 290 * 16, 100 * 16);
    p.setBrush(QColor(200, 90, 60));
    p.drawPie(box.translated(3, -2), 30 * 16, 60 * 16);
}

void door(QPainter &p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kLeaf.lighter(140));
    p.drawRect(QRectF(8, 5, 22, 40));
    p.setBrush(kInk);
    p.drawEllipse(QRectF(24, 24, 3, 3));
    p.setPen(QPen(QColor(170, 30, 30), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(28, 25), QPointF(45, 25));
    p.drawLine(QPointF(39, 19), QPointF(45, 25));
    p.drawLine(QPointF(39, 31), QPointF(45, 25));
}

void chart(QPainter &p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 6, 38, 38));
    p.setBrush(kLeaf);
    // Top and height add up to 40 for all three bars, which keeps them on one base line.
    p.drawRect(QRectF(11, 26, 7, 14));
    p.setBrush(Pictures::kColour);
    p.drawRect(QRectF(21, 16, 7, 24));
    p.setBrush(QColor(200, 90, 60));
    p.drawRect(QRectF(31, 21, 7, 19));
}

void logo(QPainter &p)
{
    // an open book with a coin on it
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    // The two pages mirror each other about x 25, the spine: each x on the left has its partner at
    // 50 minus x.
    QPainterPath left;
    left.moveTo(25, 14);
    left.cubicTo(18, 10, 8, 10, 3, 13);
    left.lineTo(3, 38);
    left.cubicTo(8, 35, 18, 35, 25, 39);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(25, 14);
    right.cubicTo(32, 10, 42, 10, 47, 13);
    right.lineTo(47, 38);
    right.cubicTo(42, 35, 32, 35, 25, 39);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(kLeaf, 1));
    for (int y = 18; y <= 32; y += 4) {
        p.drawLine(QPointF(7, y), QPointF(21, y + 1));
        p.drawLine(QPointF(29, y + 1), QPointF(43, y));
    }
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(226, 190, 70));
    // Drawn after the pages and their lines, so that the coin covers them.
    p.drawEllipse(QRectF(30, 28, 16, 16));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(30, 28, 16, 16), Qt::AlignCenter, QStringLiteral("$"));
}

void heart(QPainter &p)
{
    QPainterPath h;
    h.moveTo(25, 44);
    h.cubicTo(4, 30, 4, 8, 25, 16);
    h.cubicTo(46, 8, 46, 30, 25, 44);
    p.setPen(QPen(QColor(150, 30, 40), 2));
    p.setBrush(QColor(210, 60, 70));
    p.drawPath(h);
}
}

QPixmap Pictures::picture(Kind kind, int size)
{
    // drawn at the screen's own pixels, so that a scaled screen shows it sharp
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter opens, which then works in logical pixels. At size 100 and ratio 2
    // the pixmap has 200 pixels a side, while the scale below stays 100 / 50 = 2.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 50.0, size / 50.0);
    switch (kind) {
    case Login:
        key(p);
        break;
    case Vendors:
        people(p);
        break;
    case CashFlow:
        ledger(p);
        break;
    case Reports:
        report(p);
        break;
    case Graph:
        pie(p);
        break;
    case Exit:
        door(p);
        break;
    case Accounts:
        chart(p);
        break;
    case Logo:
        logo(p);
        break;
    case Donate:
        heart(p);
        break;
    }
    return pixmap;
}

QImage Pictures::reportLogo()
{
    // The image has 120 pixels a side times the screen's ratio, and keeps its transparent
    // background. Each call draws a new image with its own cache key, and PdfFile embeds a picture
    // once per key, so reuse one image throughout a report.
    return picture(Logo, 120).toImage();
}
