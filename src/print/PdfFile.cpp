/*
 * Builds a PDF byte by byte: the constructor writes the file head, the catalog and two fonts, each
 * added page goes out at once as a content stream and a page object, and finish() closes with what
 * could not be known earlier, the page tree and the table of offsets. All output passes through
 * write(), whose running byte count gives each object its offset. Objects are written whole, one
 * after another, so a page's drawing is gathered in memory while its pictures are written. The
 * first failed write silences the rest. A page must pass canSet() before add(), and finish() comes
 * last.
 */
#include "print/PdfFile.h"

#include <QDateTime>
#include <QIODevice>
#include <algorithm>
#include <optional>

namespace Report {
namespace {
constexpr double kPointsPerMm = 72 / 25.4;
constexpr int kCatalog = 1, kPageTree = 2, kRegular = 3, kBold = 4;

// A number as a PDF writes it, to the hundredth, and a space.
void put(QByteArray &to, double value)
{
    // Rounded first and the sign taken off, as -0.5 divided as whole numbers would lose its minus:
    // -50 gives "-0.5 ", 305 gives "3.05 " and -0.001 gives "0 ".
    qint64 hundredths = qRound64(value * 100);
    if (hundredths < 0) {
        to += '-';
        hundredths = -hundredths;
    }
    to += QByteArray::number(hundredths / 100);
    if (const int rest = int(hundredths % 100)) {
        to += '.';
        to += char('0' + rest / 10);
        if (rest % 10)
            to += char('0' + rest % 10);
    }
    to += ' ';
}

double across(double mm)
{
    return mm * kPointsPerMm;
}

// PDF measures up from the paper's foot
double up(double mm, const Page &page)
{
    return (page.height() - mm) * kPointsPerMm;
}

// The text in Windows-1252, the standard type's encoding; nothing when a character is not there.
std::optional<QByteArray> winAnsi(const QString &text)
{
    // The characters of bytes 0x80 to 0x9F in order, 0 where a byte has none: "…" (0x2026) stands
    // sixth and so becomes 0x85.
    static constexpr char16_t k80to9F[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0xAD)
            continue; // a soft hyphen shows only where a line breaks, and these lines never break
        if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        const char16_t *at = std::find(std::begin(k80to9F), std::end(k80to9F), u);
        // U+0000 would otherwise match one of the table's empty places. Tabs, line breaks and
        // halves of surrogate pairs are not in the table and fail here too.
        if (u == 0 || at == std::end(k80to9F))
            return std::nullopt;
        bytes += char(0x80 + (at - std::begin(k80to9F)));
    }
    return bytes;
}

void putString(QByteArray &to, const QByteArray &bytes)
{
    to += '(';
    for (const char c : bytes) {
        // Brackets delimit a PDF string and a backslash escapes, so in the text itself each needs
        // a backslash before it.
        if (c == '(' || c == ')' || c == '\\')
            to += '\\';
        to += c;
    }
    to += ") ";
}

QByteArray deflated(const QByteArray &data)
{
    return qCompress(data, 6).mid(4); // qCompress puts the length before zlib's own stream
}
}

PdfFile::PdfFile(QIODevice &out)
    : m_out(out)
{
    // The four bytes above 127 in the second line mark the file as binary for programs that move
    // it.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Takes numbers 1 to 4 before any other object, because the references "1 0 R" to "4 0 R" are
    // written out as fixed text. Number 2, the page tree, gets its content only in finish().
    for (int i = 0; i < kBold; ++i)
        newObject();
    beginObject(kCatalog);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    for (const auto &[number, name] : {std::pair{kRegular, "Helvetica"}, std::pair{kBold, "Helvetica-Bold"}}) {
        beginObject(number);
        write(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " /Encoding /WinAnsiEncoding >>\nendobj\n");
    }
}

bool PdfFile::canSet(const Page &page)
{
    return std::all_of(page.placed.cbegin(), page.placed.cend(),
                       [](const Placed &p) { return p.kind != Placed::Text || winAnsi(p.text).has_value(); });
}

int PdfFile::newObject()
{
    // The offset stays -1 until beginObject(), so a number can be referred to before its object is
    // written; each number taken must be begun before finish().
    m_offsets.append(-1);
    return int(m_offsets.size());
}

void PdfFile::beginObject(int number)
{
    // Noted before the heading is written, since the offset must point at the object's number.
    m_offsets[number - 1] = m_written;
    write(QByteArray::number(number) + " 0 obj\n");
}

void PdfFile::write(const QByteArray &bytes)
{
    if (!m_ok)
        return;
    // a full disk may take a part of it and say nothing
    m_ok = m_out.write(bytes) == bytes.size();
    m_written += bytes.size();
}

void PdfFile::writeStream(int number, const QByteArray &dictionary, const QByteArray &data)
{
    // Packed before the dictionary is written, as /Length is the size of the packed bytes.
    const QByteArray packed = deflated(data);
    beginObject(number);
    write("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + " >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

int PdfFile::imageObject(const QImage &image)
{
    // Copies of one image share a cache key, so a logo on each page is stored once.
    if (const auto known = m_images.constFind(image.cacheKey()); known != m_images.cend())
        return *known;
    // Not premultiplied, so the colours are free of the opacity, which a PDF keeps apart in a grey
    // mask of its own.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray colours, opacity;
    colours.reserve(qsizetype(plain.width()) * plain.height() * 3);
    opacity.reserve(qsizetype(plain.width()) * plain.height());
    for (int y = 0; y < plain.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            colours += char(qRed(line[x]));
            colours += char(qGreen(line[x]));
            colours += char(qBlue(line[x]));
            opacity += char(qAlpha(line[x]));
        }
    }
    const QByteArray size = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(plain.width()) + " /Height "
                            + QByteArray::number(plain.height()) + " /BitsPerComponent 8";
    QByteArray mask;
    // Asks the original image, as the converted one has an alpha channel in any case. The mask is
    // written first, being an object of its own that the picture names by number.
    if (image.hasAlphaChannel()) {
        const int alpha = newObject();
        writeStream(alpha, size + " /ColorSpace /DeviceGray", opacity);
        mask = " /SMask " + QByteArray::number(alpha) + " 0 R";
    }
    const int object = newObject();
    writeStream(object, size + " /ColorSpace /DeviceRGB" + mask, colours);
    m_images.insert(image.cacheKey(), object);
    return object;
}

bool PdfFile::add(const Page &page)
{
    QByteArray content, pictures;
    content.reserve(qsizetype(64) * 1024);
    content += "0.57 w 0 G 0 g\n"; // rules of 0.2 mm, black
    for (const Placed &p : page.placed) {
        if (p.kind == Placed::Rule) {
            put(content, across(p.box.left()));
            put(content, up(p.box.top(), page));
            content += "m ";
            put(content, across(p.box.right()));
            put(content, up(p.box.top(), page));
            content += "l S\n";
        } else if (p.kind == Placed::Picture && !p.image.isNull()) {
            const QByteArray name = "/I" + QByteArray::number(imageObject(p.image));
            content += "q ";
            // A PDF draws a picture into a square of one unit; this matrix stretches it to the box
            // and moves it to the box's lower left corner. The q and Q around it keep the matrix
            // from what follows.
            put(content, across(p.box.width()));
            content += "0 0 ";
            put(content, across(p.box.height()));
            put(content, across(p.box.left()));
            put(content, up(p.box.bottom(), page));
            content += "cm " + name + " Do Q\n";
            // The space after the name keeps "/I1" from being found in "/I12". Picture 7 is listed
            // as "/I7 7 0 R ".
            if (!pictures.contains(name + ' '))
                pictures += name + ' ' + name.mid(2) + " 0 R ";
        }
    }
    content += "BT\n";
    std::optional<Font> current;
    for (const Placed &p : page.placed) {
        if (p.kind != Placed::Text || p.text.isEmpty())
            continue;
        // a text value ends with "…" where its column ends; a label or a figure may run on
        double width = advanceOf(p.font, p.text);
        QString text = p.text;
        if (p.clipped && width > p.box.width()) {
            // The "…" added here is in Windows-1252, so a text that passed canSet() can still be
            // set. The new width is needed for the alignment below.
            text = elided(p.font, text, p.box.width());
            width = advanceOf(p.font, text);
        }
        double left = p.box.left();
        if (p.align == Align::Right)
            left = p.box.right() - width;
        else if (p.align == Align::Centre)
            left = p.box.center().x() - width / 2;
        // Text is placed by its base line, not by the top of its box.
        const double baseLine = up(p.box.top() + ascentOf(p.font), page);
        if (!current || current->bold != p.font.bold || current->points != p.font.points) {
            content += p.font.bold ? "/F2 " : "/F1 ";
            put(content, p.font.points);
            content += "Tf\n";
            current = p.font;
        }
        // An absolute position for each text, independent of the one before.
        content += "1 0 0 1 ";
        put(content, across(left));
        put(content, baseLine);
        content += "Tm ";
        putString(content, winAnsi(text).value_or(QByteArray()));
        content += "Tj\n";
    }
    content += "ET\n";
    const int stream = newObject();
    writeStream(stream, QByteArray(), content);
    const int object = newObject();
    beginObject(object);
    // Letter in points: 8.5 by 11 inches at 72 an inch is 612 by 792. The parent, object 2, is
    // written later by finish(), which a PDF allows.
    write("<< /Type /Page /Parent 2 0 R /MediaBox " + QByteArray(page.landscape ? "[0 0 792 612]" : "[0 0 612 792]")
          + " /Resources << /Font << /F1 3 0 R /F2 4 0 R >>"
          + (pictures.isEmpty() ? QByteArray() : " /XObject << " + pictures + ">>") + " >> /Contents "
          + QByteArray::number(stream) + " 0 R >>\nendobj\n");
    m_pages.append(object);
    return m_ok;
}

bool PdfFile::finish()
{
    if (m_pages.isEmpty())
        add(Page()); // a report of nothing is a blank page, as on paper
    beginObject(kPageTree);
    QByteArray tree = "<< /Type /Pages /Count " + QByteArray::number(m_pages.size()) + " /Kids [";
    for (const int page : std::as_const(m_pages))
        tree += QByteArray::number(page) + " 0 R ";
    write(tree + "] >>\nendobj\n");
    const int info = newObject();
    beginObject(info);
    write("<< /Title (Tillbook) /Creator (Tillbook) /Producer (Tillbook) /CreationDate (D:"
          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>\nendobj\n");
    // Taken before the table is written, as startxref must give the byte where "xref" begins.
    const qint64 table = m_written;
    // Entry 0 is the head of the free list that the format asks for, hence one entry more than
    // objects. One page without pictures makes objects 1 to 7, with a count of 8.
    QByteArray xref = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : std::as_const(m_offsets))
        xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    write(xref + "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root 1 0 R /Info "
          + QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    return m_ok;
}
}
