/*
 * Describes the accounts listing as bands: a page header with the headings, a band for each
 * account and a closing line. It reads no data itself; the fields only name the columns to be
 * printed.
 */
#include "print/Listing.h"
#include "print/AccountsReport.h"

Report::Layout AccountsReport::layout(const QImage &logo)
{
    using namespace Report;
    using namespace Listing;
    Layout report;
    Band header{Band::PageHeader, 34.4, false, true, {}};
    header.items << picture(8.5, 4.2, 15.1, 15.1, logo) << label("title", "Accounts", 27.3, 6.3, 25.9, kTitle, Align::Left)
                 << label("codeHeading", "#", 0.0, 29.1, 13.0, kHeading, Align::Centre)
                 << label("descriptionHeading", "Description", 16.9, 29.1, 76.5, kHeading, Align::Left)
                 << label("kindHeading", "P/R", 97.4, 29.1, 15.3, kHeading, Align::Centre);
    // The fields start at the same left offsets as their headings, 0.0, 16.9 and 97.4; move both
    // together or the columns no longer line up.
    Band rows{Band::Row, 5.0, false, false, {}};
    rows.items << field(AccountColumn::code, 0.0, 0.3, 13.0, kRow, Align::Right, {}, "#")
               << field(AccountColumn::name, 16.9, 0.3, 76.5, kRow, Align::Left, {}, "Description")
               << field(AccountColumn::payOrReceive, 97.4, 0.3, 15.1, kRow, Align::Centre, {}, "P/R");
    report.bands << header << rows << closingLine(3.7, 38.4, 135.5, 41.5, 179.7);
    return report;
}
