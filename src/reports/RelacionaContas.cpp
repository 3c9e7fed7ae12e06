/*
 * Describes the accounts listing as three bands: a page header with logo, title and headings, a
 * row with code, description and P/R, and a summary with date and page number. It only builds and
 * returns the Layout; the rows come in later through the field names.
 */
#include "reports/RelacionaContas.h"

Report::Layout RelacionaContas::layout(const QImage &logo)
{
    using namespace Report;
    const Font title{QStringLiteral("Arial"), 14, true};
    const Font heading{QStringLiteral("Arial"), 10, true};
    const Font row{QStringLiteral("Arial"), 10, false};
    const Font small{QStringLiteral("Arial"), 7, false};
    Layout report;
    Band header{Band::PageHeader, 34.4, false, true, {}};
    header.items << picture(8.5, 4.2, 15.1, 15.1, logo) << label("QRLabel1", "Accounts", 27.3, 6.3, 25.9, title, Align::Left)
                 << label("QRLabel2", "#", 0.0, 29.1, 13.0, heading, Align::Centre)
                 << label("QRLabel3", "Description", 16.9, 29.1, 76.5, heading, Align::Left)
                 << label("QRLabel4", "P/R", 97.4, 29.1, 15.3, heading, Align::Centre);
    Band rows{Band::Row, 5.0, false, false, {}};
    // The last text of each field repeats its column's heading, so a reworded heading is changed
    // in both places. The P/R heading and value are both centred from 97.4, with widths of 15.3
    // and 15.1.
    rows.items << field("Acc_Codigo", 0.0, 0.3, 13.0, row, Align::Right, {}, "#") << field("Acc_Name", 16.9, 0.3, 76.5, row, Align::Left, {}, "Description")
               << field("Acc_PR", 97.4, 0.3, 15.1, row, Align::Centre, {}, "P/R");
    Band summary{Band::Summary, 3.7, true, false, {}};
    summary.items << label("QRLabel14", "Tillbook", 0.0, 0.5, 38.4, {QStringLiteral("Arial"), 7, true}, Align::Left)
                  << system("QRSysData2", Item::DateTime, 135.5, 0.3, 41.5, small, Align::Right)
                  << system("QRSysData1", Item::PageNumber, 179.7, 0.3, 8.7, small, Align::Centre, true);
    report.bands << header << rows << summary;
    return report;
}
