/*
 * Lays the guide out as a heading, one row band and a footer. The text is first broken into lines,
 * each line becomes a label in the row band, and the band's height follows from their number. The
 * text comes from no dataset column, so a run without rows prints it once, while one with rows
 * would repeat it for each row.
 */
#include "print/QuickGuideReport.h"

#include <QImage>

namespace {
// The guide's paragraphs as lines that fit the band, measured as the page prints them.
QStringList wrapped(const QString &guide, const Report::Font &font, double widthMm)
{
    QStringList lines;
    for (const QString &paragraph : guide.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word wider than the band gets a line to itself, uncut, because an empty line takes
            // any word.
            if (!line.isEmpty() && Report::widthOf(font, longer) > widthMm) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        // An empty paragraph adds an empty line, so blank lines in the guide stay as spacing.
        lines << line;
    }
    return lines;
}
}

Report::Layout QuickGuideReport::layout(const QString &guide, const QImage &picture)
{
    using namespace Report;
    const Font text{QStringLiteral("Arial"), 10, false};
    const double lineHeight = 5.0;
    Layout report;
    Band header{Band::PageHeader, 22.0, false, true, {}};
    header.items << Report::picture(0.0, 2.0, 16.0, 16.0, picture)
                 << label("title", "Quick Guide to Start Using Tillbook", 22.0, 6.0, 160.0, {QStringLiteral("Tahoma"), 16, true},
                          Align::Left);
    Band body{Band::Row, 0, false, false, {}};
    const QStringList lines = wrapped(guide, text, kBandWidth - 10);
    for (int i = 0; i < lines.size(); ++i) {
        Item line = label("guideLine", "", 5.0, 4.0 + i * lineHeight, kBandWidth - 10, text, Align::Left);
        line.text = lines[i];
        body.items << line;
    }
    // 4 mm above the lines and 4 mm below: 20 lines make 108 mm.
    body.height = 8.0 + lines.size() * lineHeight;
    Band footer{Band::PageFooter, 5.0, true, false, {}};
    footer.items << label("footerName", "Quick guide to start using Tillbook", 0.0, 0.5, 80.0,
                          {QStringLiteral("Arial"), 8, false}, Align::Left)
                 << system("printedOn", Item::Date, 150.0, 0.5, 40.5, {QStringLiteral("Arial"), 8, false}, Align::Right);
    report.bands << header << body << footer;
    return report;
}
