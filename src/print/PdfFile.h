#pragma once
#include "print/Report.h"

#include <QByteArray>
#include <QHash>
#include <QList>

class QIODevice;

namespace Report {
// Laid-out pages written as a PDF of Letter pages, a page as soon as it is given. Text is set in
// the standard Helvetica, which every PDF reader has and whose widths are those of the Liberation
// Sans the pages are laid out in, one text operator an item: a long report is written several
// times faster so than by a painter, which places every glyph by itself. The standard type has
// the letters of Windows-1252 only: a page with any other (a Polish or a Chinese name) cannot be
// written so.
class PdfFile {
public:
    explicit PdfFile(QIODevice &out);
    static bool canSet(const Page &page);
    bool add(const Page &page); // only a page that it can set; false when the write failed
    // The page tree, the table of objects and the trailer; false when any write failed.
    bool finish();

private:
    int newObject();
    void beginObject(int number);
    void writeStream(int number, const QByteArray &dictionary, const QByteArray &data);
    int imageObject(const QImage &image);
    void write(const QByteArray &bytes);

    QIODevice &m_out;
    qint64 m_written = 0;
    bool m_ok = true;
    QList<qint64> m_offsets;     // of each object, numbered from 1
    QList<int> m_pages;          // the page objects
    QHash<qint64, int> m_images; // a picture's cache key -> its object, written once for every page
};
}
