#pragma once
#include <QDate>
#include <QString>
#include <optional>

// How values look on screen and in reports, whatever the system locale: dates MM/dd/yyyy,
// amounts #,##0.00.
namespace Format {
inline constexpr const char *kScreenDate = "MM/dd/yyyy";
inline constexpr const char *kStoredDate = "yyyy-MM-dd";

QString amount(double value);
QString date(const QDate &date);
// A date as the book stores it, "yyyy-mm-dd"; empty for no date.
QString storedDate(const QDate &date);

// A stored date: "yyyy-mm-dd", leniently followed by a time part as other programs write it.
QDate parseStoredDate(const QString &text);
// A date typed or shown on screen (MM/dd/yyyy), or a stored one.
std::optional<QDate> parseDate(const QString &text);
// The SQL of a stored text trimmed of every blank that QString::trimmed() takes off (spaces, tabs,
// line breaks, no-break spaces...), so that SQL and the program see the same text.
QString sqlTrimmed(const QString &column);
// A number as typed: "1,234.50", "-3", "  7 ". No value when it is not a number.
std::optional<double> parseNumber(const QString &text);
std::optional<qint64> parseWholeNumber(const QString &text);

// A count of entries as a sentence says it: "1 entry", "3 entries".
QString entries(qint64 count);

// Text kept to at most maxChars characters (code points), cut only where a character ends, so
// an emoji or an accented letter is never cut in two. No limit when maxChars <= 0.
QString clipText(const QString &text, int maxChars);
// Text for a one-line box: a line break or tab becomes a blank, other control characters go.
QString oneLine(const QString &text);
// Text for a multi-line box: line breaks and tabs stay, other control characters (a NUL) go.
QString withoutControls(const QString &text);
}
