#pragma once
#include "print/Report.h"

// What the two listings share: their fonts and the closing line that ends the last page.
namespace Listing {
inline const Report::Font kTitle{QStringLiteral("Arial"), 14, true};
inline const Report::Font kHeading{QStringLiteral("Arial"), 10, true};
inline const Report::Font kRow{QStringLiteral("Arial"), 10, false};

// The summary band: the program's name, the date and time of the run and the page number.
inline Report::Band closingLine(double height, double nameWidth, double dateLeft, double dateWidth, double pageLeft)
{
    using namespace Report;
    const Font small{QStringLiteral("Arial"), 7, false};
    Band summary{Band::Summary, height, true, false, {}};
    summary.items << label("footerName", "Tillbook", 0.0, 0.5, nameWidth, {QStringLiteral("Arial"), 7, true}, Align::Left)
                  << system("printedAt", Item::DateTime, dateLeft, 0.3, dateWidth, small, Align::Right)
                  << system("pageNumber", Item::PageNumber, pageLeft, 0.3, 8.7, small, Align::Centre, true);
    return summary;
}
}
