/*
 * Turns dates, amounts and typed text into the program's fixed forms and back, with no regard to
 * the system locale. The parsers trim first and report unreadable text as no value or an invalid
 * date instead of throwing. The text helpers work on a QString's UTF-16 units and return a new
 * string. No state is kept beyond two constants built on first use.
 */
#include "core/Format.h"

#include "core/Money.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace {
const QLocale &numbers()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}
}

QString Format::amount(double value)
{
    // Rounds through Money, half a cent away from zero: 1234.5 gives "1,234.50", and an infinite
    // or NaN value gives "0.00".
    return Money::fromStored(value).text();
}

QString Format::date(const QDate &date)
{
    return date.isValid() ? date.toString(kScreenDate) : QString();
}

QString Format::storedDate(const QDate &date)
{
    return date.isValid() ? date.toString(kStoredDate) : QString();
}

QDate Format::parseStoredDate(const QString &text)
{
    // Ten characters are exactly "yyyy-mm-dd", so "2024-03-05 10:30" reads as 2024-03-05.
    const QString day = text.trimmed().left(10);
    // the book's own form is read by Qt's quick path; the general one reads what else it may hold
    const QDate iso = QDate::fromString(day, Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(day, kStoredDate);
}

QString Format::sqlTrimmed(const QString &column)
{
    // Built once: the codes of every blank QChar::isSpace() knows, as "char(9, 10, 11, ...)".
    static const QString blanks = [] {
        QStringList codes;
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (QChar::isSpace(c))
                codes << QString::number(c);
        return QStringLiteral("char(%1)").arg(codes.join(QStringLiteral(", ")));
    }();
    // The column goes in as SQL, not as a bound value, so it must be a column name or an
    // expression.
    return QStringLiteral("trim(%1, %2)").arg(column, blanks);
}

std::optional<QDate> Format::parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The month comes first: "03/05/2024" is March 5, and the next form also takes "3/5/2024".
    QDate d = QDate::fromString(t, kScreenDate);
    if (!d.isValid())
        d = QDate::fromString(t, "M/d/yyyy");
    if (!d.isValid())
        d = parseStoredDate(t);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<double> Format::parseNumber(const QString &text)
{
    // thousands grouped as they are shown, or not at all: "12,34" is no number, never 1234
    bool ok = false;
    const double v = numbers().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<qint64> Format::parseWholeNumber(const QString &text)
{
    bool ok = false;
    // No grouping is taken here: "1,234", "12.5" and a number beyond 64 bits all give no value.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString Format::clipText(const QString &text, int maxChars)
{
    if (maxChars <= 0 || text.size() <= maxChars)
        return text; // fewer UTF-16 units than the limit: fewer characters too
    // the last place where a whole character ends within the limit
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The end of the last whole grapheme that fits; it stays 0, and the result empty, when even
    // the first is too long.
    qsizetype cut = 0;
    int chars = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        // A surrogate pair counts once, by its high half. With a limit of 3, "ab" and an "e" with
        // a combining accent count 1, 2, 4, so "ab" is kept.
        for (qsizetype i = at; i < next; ++i)
            if (!text[i].isLowSurrogate())
                ++chars;
        if (chars > maxChars)
            break;
        cut = at = next;
    }
    return text.left(cut);
}

QString Format::oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && text.mid(i + 1, 1) == QLatin1String("\n"))
            continue; // a Windows line break is one break
        // Tested before the control category, which also holds these breaks and the tab and would
        // drop them without a blank.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            line += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line;
}

QString Format::withoutControls(const QString &text)
{
    QString kept = text;
    // A carriage return goes too, so "\r\n" is left as "\n".
    kept.removeIf(
        [](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    return kept;
}

QString Format::entries(qint64 count)
{
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}
