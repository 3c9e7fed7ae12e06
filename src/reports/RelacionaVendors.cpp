/*
 * Describes the vendors listing as a page header, a row of five fields and a summary line, and
 * returns it as a Layout without reading any data. The bands share no column definition: heading
 * and field line up only because their positions agree.
 */
#include "reports/RelacionaVendors.h"

Report::Layout RelacionaVendors::layout(const QImage &logo)
{
    using namespace Report;
    const Font title{QStringLiteral("Arial"), 14, true};
    const Font heading{QStringLiteral("Arial"), 10, true};
    const Font row{QStringLiteral("Arial"), 10, false};
    const Font small{QStringLiteral("Arial"), 7, false};
    Layout report;
    Band header{Band::PageHeader, 38.4, false, true, {}};
    // The headings start at 33.6 or 34.1 in a band 38.4 high, so a taller heading font needs a
    // taller band too.
    header.items << picture(6.3, 4.2, 15.1, 15.1, logo) << label("QRLabel1", "Vendors", 25.1, 8.5, 23.8, title, Align::Left)
                 << label("QRLabel2", "#", 0.0, 33.6, 10.8, heading, Align::Centre)
                 << label("QRLabel3", "Name", 12.7, 33.6, 76.5, heading, Align::Left)
                 << label("QRLabel4", "Phone", 90.5, 33.6, 29.9, heading, Align::Centre)
                 << label("QRLabel5", "Fax", 122.5, 34.1, 29.9, heading, Align::Centre)
                 << label("QRLabel6", "Contact", 154.5, 34.1, 35.2, heading, Align::Centre);
    Band rows{Band::Row, 5.0, false, false, {}};
    // The Phone value starts at 90.2 and is 30.4 wide, its heading at 90.5 and 29.9; both centre
    // near 105.4, so the small difference does not show. Contact ends at 154.5 + 35.2 = 189.7, the
    // right edge of the row.
    rows.items << field("For_Codigo", 0.0, 0.3, 10.8, row, Align::Right, {}, "#")
               << field("For_Razao", 12.7, 0.3, 76.5, row, Align::Left, {}, "Name")
               << field("For_Fone1", 90.2, 0.3, 30.4, row, Align::Centre, {}, "Phone")
               << field("For_Fax", 122.5, 0.0, 29.9, row, Align::Left, {}, "Fax")
               << field("For_Contato", 154.5, 0.0, 35.2, row, Align::Left, {}, "Contact");
    Band summary{Band::Summary, 4.0, true, false, {}};
    // The date ends at 155.6 + 24.6 = 180.2, one unit before the page number starts at 181.2.
    summary.items << label("QRLabel14", "Tillbook", 0.0, 0.5, 48.9, {QStringLiteral("Arial"), 7, true}, Align::Left)
                  << system("QRSysData2", Item::DateTime, 155.6, 0.3, 24.6, small, Align::Right)
                  << system("QRSysData1", Item::PageNumber, 181.2, 0.3, 8.7, small, Align::Centre, true);
    report.bands << header << rows << summary;
    return report;
}
