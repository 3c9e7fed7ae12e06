#pragma once
#include "print/Report.h"

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// Paints laid-out pages on any device (the preview's page images, a printer) and writes them to
// PDF and CSV files.
namespace Report {
// One page, the painter's coordinates in millimetres from the paper's corner.
void paint(QPainter &painter, const Page &page);
// A page as a picture, at the given resolution, white paper.
QImage image(const Page &page, double dotsPerInch);
// Pages one after another, from a list or from a run as it is laid out; none at the end.
using NextPage = std::function<std::optional<Page>()>;

// The pages of the indexes given, in that order, onto a printer or a PDF writer set to its
// full page: each fitted to its paper; false when the device fails.
bool paintPages(QPagedPaintDevice &device, const QList<Page> &pages, const QList<int> &which);
bool paintEach(QPagedPaintDevice &device, const NextPage &pages);
// Every page into a PDF file (see PdfFile), replaced whole or left as it was; false when the
// file cannot be written, with the reason in why when given (see SafeFile::write).
bool writePdf(const QList<Page> &pages, const QString &file, QString *why = nullptr);
// The same for a run, each page written as it is laid out and then let go.
bool writePdf(Pagination &run, const QString &file, QString *why = nullptr);
// The same for pages from the first each time pages() is called (the PDF may be written twice).
bool writePdfOf(const std::function<NextPage()> &pages, const QString &file, QString *why = nullptr);
// The rows and totals into a CSV file (UTF-8), replaced whole or left as it was.
bool writeCsv(const QList<Page> &pages, const QString &file, QString *why = nullptr);
bool writeCsv(Pagination &run, const QString &file, QString *why = nullptr);
bool writeCsvOf(const NextPage &pages, const QString &file, QString *why = nullptr);
}
