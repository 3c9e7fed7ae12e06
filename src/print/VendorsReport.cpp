/*
 * Builds the page description of the vendors listing: a header band with logo, title and column
 * headings, a row band with five fields, and a closing line. Nothing is read or drawn here; the
 * caller gets the finished Layout by value.
 */
#include "print/Listing.h"
#include "print/VendorsReport.h"

Report::Layout VendorsReport::layout(const QImage &logo)
{
    using namespace Report;
    using namespace Listing;
    Layout report;
    Band header{Band::PageHeader, 38.4, false, true, {}};
    header.items << picture(6.3, 4.2, 15.1, 15.1, logo) << label("title", "Vendors", 25.1, 8.5, 23.8, kTitle, Align::Left)
                 << label("codeHeading", "#", 0.0, 33.6, 10.8, kHeading, Align::Centre)
                 << label("nameHeading", "Name", 12.7, 33.6, 76.5, kHeading, Align::Left)
                 << label("phoneHeading", "Phone", 90.5, 33.6, 29.9, kHeading, Align::Centre)
                 << label("faxHeading", "Fax", 122.5, 34.1, 29.9, kHeading, Align::Centre)
                 << label("contactHeading", "Contact", 154.5, 34.1, 35.2, kHeading, Align::Centre);
    // Each field keeps to its heading's column by position alone, so a column is moved in both
    // bands. Name runs from 12.7 to 12.7 + 76.5 = 89.2, just short of Phone at 90.2.
    Band rows{Band::Row, 5.0, false, false, {}};
    rows.items << field(VendorColumn::code, 0.0, 0.3, 10.8, kRow, Align::Right, {}, "#")
               << field(VendorColumn::name, 12.7, 0.3, 76.5, kRow, Align::Left, {}, "Name")
               << field(VendorColumn::phone, 90.2, 0.3, 30.4, kRow, Align::Centre, {}, "Phone")
               << field(VendorColumn::fax, 122.5, 0.0, 29.9, kRow, Align::Left, {}, "Fax")
               << field(VendorColumn::contact, 154.5, 0.0, 35.2, kRow, Align::Left, {}, "Contact");
    report.bands << header << rows << closingLine(4.0, 48.9, 155.6, 24.6, 181.2);
    return report;
}
