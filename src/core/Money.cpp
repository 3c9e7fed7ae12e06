/*
 * Turns stored values and written text into whole cents, and cents back into text. Stored numbers
 * are rounded directly; stored text is tried as a plain number first and then given to parse with
 * rounding on. typed uses the same parse with rounding off and throws its error text. parse itself
 * reports a refusal in its result, which holds either an amount or an error.
 */
#include "core/Money.h"

#include "core/DataError.h"

#include <algorithm>
#include <cmath>

namespace {
// Plain 0 to 9 only; QChar's own isDigit also accepts the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// Works from the right, so the positions still to come do not shift: 1234567 becomes "1234,567",
// then "1,234,567". Expects no minus sign; written passes the magnitude.
QString withSeparators(qint64 whole)
{
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

bool nonZero(const QString &digits)
{
    return std::any_of(digits.begin(), digits.end(), [](QChar c) { return c != QLatin1Char('0'); });
}

QString refusal(const QString &text, const QString &why)
{
    return QStringLiteral("'%1' %2").arg(text, why);
}
}

QString Money::sqlCents(const QString &column)
{
    // a number sorts before any text, so only text (and NULL) has its "," groups taken out
    return QStringLiteral("CAST(round(coalesce(CASE WHEN %1 < '' THEN %1 ELSE replace(%1, ',', '') END, 0) * 100) AS INTEGER)")
        .arg(column);
}

Money Money::fromStored(double stored)
{
    // Rounding and clamping would let NaN through, and its conversion to an integer is undefined.
    if (!std::isfinite(stored))
        return Money();
    // Rounding removes the binary leftover: 0.30000000000000004 becomes 30 cents.
    const double cents = std::round(stored * 100.0); // half away from zero
    // far beyond any amount that may come in; clamped so that no conversion overflows
    constexpr double kMost = 9.0e18;
    return Money(qint64(std::clamp(cents, -kMost, kMost)));
}

std::optional<Money> Money::fromStored(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    if (isNumeric(stored))
        return fromStored(stored.toDouble());
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // This conversion takes no "," groups, so a text such as "1,234.50" goes on to parse.
    const double value = text.toDouble(&ok); // as SQLite writes a REAL as text: "12.5", "1e3"
    if (ok)
        return fromStored(value);
    const ParsedMoney grouped = parse(text, Decimals::RoundMore);
    return grouped.money;
}

// Works on digits and integers alone, with no double between. With RoundMore, "-1,234.505" gives
// whole "1234" and fraction "505": 123400 + 50 + 0, one more for the third decimal, then the sign,
// so -123451 cents.
ParsedMoney Money::parse(const QString &text, Decimals decimals)
{
    ParsedMoney result;
    const QString t = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < t.size() && (t[at] == QLatin1Char('-') || t[at] == QLatin1Char('+'))) {
        negative = t[at] == QLatin1Char('-');
        ++at;
    }
    // the whole part: digits, grouped by threes with "," or not at all
    QString whole;
    // Digits since the last ",": the first group may have one to three, each later one exactly
    // three. "1234,567" fails at its comma.
    qsizetype groupDigits = 0;
    bool grouped = false;
    for (; at < t.size() && t[at] != QLatin1Char('.'); ++at) {
        const QChar c = t[at];
        if (isDigit(c)) {
            whole += c;
            ++groupDigits;
        } else if (c == QLatin1Char(',') && groupDigits >= 1 && (grouped ? groupDigits == 3 : groupDigits <= 3)) {
            grouped = true;
            groupDigits = 0;
        } else {
            result.error = refusal(text, QStringLiteral("is not a valid floating point value"));
            return result;
        }
    }
    QString fraction;
    if (at < t.size()) {
        for (++at; at < t.size(); ++at) {
            if (!isDigit(t[at])) {
                result.error = refusal(text, QStringLiteral("is not a valid floating point value"));
                return result;
            }
            fraction += t[at];
        }
    }
    // The last group has no comma after it, so its length is tested here: "12,34" fails. A lone
    // sign or "." has no digits at all.
    if ((grouped && groupDigits != 3) || (whole.isEmpty() && fraction.isEmpty())) {
        result.error = refusal(text, QStringLiteral("is not a valid floating point value"));
        return result;
    }
    // Further zeros lose nothing, so "1.500" is accepted where "1.505" is refused.
    if (fraction.size() > 2 && decimals == Decimals::RefuseMore && nonZero(fraction.mid(2))) {
        result.error = refusal(text, QStringLiteral("has more than two decimals: amounts are kept in whole cents"));
        return result;
    }
    // the whole part is counted only as far as it can matter, so no digit string overflows
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString largest = Money(kLargestCents).text();
    // Fifteen digits times 100 stay within 64 bits; the exact limit is tested on the cents below.
    if (whole.size() > 15) {
        result.error = refusal(text, QStringLiteral("is too large an amount: the largest is %1").arg(largest));
        return result;
    }
    qint64 cents = whole.toLongLong() * 100;
    // The first decimal counts tens of cents, so "1.5" is 150 and not 105.
    if (!fraction.isEmpty())
        cents += fraction.at(0).digitValue() * 10;
    if (fraction.size() > 1)
        cents += fraction.at(1).digitValue();
    if (fraction.size() > 2) {
        result.rounded = nonZero(fraction.mid(2));
        if (fraction.at(2).digitValue() >= 5)
            ++cents; // half away from zero: the sign is applied after
    }
    // Compared after rounding, so "99,999,999,999.995" is refused: its last digit lifts it over
    // the largest amount.
    if (cents > kLargestCents) {
        result.error = refusal(text, QStringLiteral("is too large an amount: the largest is %1").arg(largest));
        result.rounded = false;
        return result;
    }
    result.money = Money(negative ? -cents : cents);
    return result;
}

Money Money::typed(const QString &text)
{
    ParsedMoney p = parse(text, Decimals::RefuseMore);
    if (!p.money)
        throw DataError(p.error);
    return *p.money;
}

QString Money::text() const
{
    return written(true);
}

QString Money::plainText() const
{
    return written(false);
}

// The sign is written apart from the digits: -5 cents has a whole part of 0, which alone would
// lose the minus, and gives "-0.05".
QString Money::written(bool separators) const
{
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    const qint64 whole = magnitude / 100;
    return (m_cents < 0 ? QStringLiteral("-") : QString()) + (separators ? withSeparators(whole) : QString::number(whole))
           + QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
