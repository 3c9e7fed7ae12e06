#include "core/Money.h"

#include "core/DataError.h"
#include "core/Format.h"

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

namespace {
// The largest magnitude of a stored REAL that is an amount: exactly representable, so that SQLite
// and the program compare with the same double; every value up to it rounds to at most the
// largest amount's cents, and the largest amount as stored lies below it.
constexpr double kLargestStored = 99999999999.9921875;
constexpr const char *kLargestStoredText = "99999999999.9921875";

// The stored text's cents, as Money::parse reads an amount a bank writes, in SQL: blanks around
// it, an optional sign, digits (grouped by "," in threes, the first group not starting with 0, or
// not at all), an optional "." and decimals, rounded to the cent half away from zero. Grouped, at
// most three commas are checked: a fourth makes the amount larger than the largest anyway.
QString sqlTextCents(const QString &column)
{
    const QString t = Format::sqlTrimmed(column);
    const QString s = QStringLiteral("ltrim(%1, '+-')").arg(t);
    const QString point = QStringLiteral("instr(%1 || '.', '.')").arg(s);
    const QString whole = QStringLiteral("substr(%1, 1, %2 - 1)").arg(s, point);
    const QString fraction = QStringLiteral("substr(%1, %2 + 1)").arg(s, point);
    const QString digits = QStringLiteral("replace(%1, ',', '')").arg(whole);
    const QString commas = QStringLiteral("(length(%1) - length(%2))").arg(whole, digits);
    const QString grouped =
        QStringLiteral(
            "(%1 NOT GLOB '*,*' OR (%1 GLOB '[1-9]*' AND %2 BETWEEN 1 AND 3 AND %2 = (length(%3) - 1) / 3 "
            "AND substr(%1, -4, 1) = ',' AND (%2 < 2 OR substr(%1, -8, 1) = ',') AND (%2 < 3 OR substr(%1, -12, 1) = ',')))")
            .arg(whole, commas, digits);
    // SQLite's text functions stop at a NUL, which the program reads as no amount: the text's
    // bytes are as many as its characters, as an amount's are
    const QString wellFormed =
        QStringLiteral("length(CAST(%1 AS BLOB)) = length(%1) AND %1 NOT GLOB '[+-][+-]*' AND %2 NOT GLOB '*[^0-9.,]*' "
                       "AND %3 NOT GLOB '*[^0-9]*' AND %2 GLOB '*[0-9]*' AND %4 AND length(ltrim(%5, '0')) <= 11")
            .arg(t, s, fraction, grouped, digits);
    const QString cents =
        QStringLiteral("(CAST(%1 AS INTEGER) * 100 + CAST(substr(%2 || '00', 1, 2) AS INTEGER) + (substr(%2, 3, 1) >= '5'))")
            .arg(digits, fraction);
    return QStringLiteral("CASE WHEN %1 AND %2 <= %3 THEN CASE WHEN %4 GLOB '-*' THEN -%2 ELSE %2 END END")
        .arg(wellFormed, cents, QString::number(Money::kLargestCents), t);
}

// The cents of an amount; NULL for nothing and for no amount.
QString sqlAmountCents(const QString &column)
{
    // a number within the largest is the common case, and the first asked; text is greater than
    // any number, NULL is neither ("+" keeps a column of a text type from comparing as text)
    return QStringLiteral("CASE WHEN +%1 BETWEEN -%2 AND %2 THEN CAST(round(%1 * 100) AS INTEGER) "
                          "WHEN typeof(%1) = 'text' THEN %3 END")
        .arg(column, QLatin1String(kLargestStoredText), sqlTextCents(column));
}
}

QString Money::sqlCents(const QString &column)
{
    return QStringLiteral("coalesce(%1, 0)").arg(sqlAmountCents(column));
}

QString Money::sqlUnreadable(const QString &column)
{
    return QStringLiteral("(%1 IS NOT NULL AND NOT (typeof(%1) = 'text' AND %2 = '') AND (%3) IS NULL)")
        .arg(column, Format::sqlTrimmed(column), sqlAmountCents(column));
}

QString StoredAmount::mark() const
{
    return state == State::Unreadable      ? QStringLiteral("unreadable")
           : state == State::BeyondLargest ? QStringLiteral("out of range")
                                           : QString();
}

QString Money::sqlMaybeUnreadable(const QString &column)
{
    return QStringLiteral("(+%1 > %2 OR +%1 < -%2)").arg(column, QLatin1String(kLargestStoredText));
}

Money Money::fromStored(double stored)
{
    if (!std::isfinite(stored))
        return Money();
    // as SQLite's round() works out the cents of a sum, so that a figure is the same either way
    const double cents = stored * 100.0;
    // far beyond any amount that may come in; clamped so that no conversion overflows
    constexpr double kMost = 9.0e18;
    if (std::abs(cents) >= kMost)
        return Money(cents < 0 ? -qint64(kMost) : qint64(kMost));
    return Money(std::llround(cents)); // half a cent away from zero
}

StoredAmount Money::readStored(const QVariant &stored)
{
    StoredAmount read;
    if (stored.isNull())
        return read;
    if (isNumeric(stored)) {
        const double value = stored.toDouble();
        if (value >= -kLargestStored && value <= kLargestStored) {
            read.state = StoredAmount::State::Amount;
            read.money = fromStored(value);
        } else {
            read.state = StoredAmount::State::BeyondLargest;
            // in the program's own way as far as it can be written so
            const QString shown = std::isinf(value)        ? QStringLiteral("infinity")
                                  : std::abs(value) < 1e15 ? fromStored(value).text()
                                                           : QString::number(value, 'g', 15);
            read.reason = QStringLiteral("the amount %1 is beyond the largest, %2").arg(shown, Money::largest().text());
        }
        return read;
    }
    const bool isText = stored.typeId() == QMetaType::QString;
    const QString text = isText ? stored.toString().trimmed() : QString();
    if (isText && text.isEmpty())
        return read;
    const ParsedMoney parsed = isText ? parse(text, Decimals::RoundMore) : ParsedMoney();
    if (parsed.money) {
        read.state = StoredAmount::State::Amount;
        read.money = *parsed.money;
        return read;
    }
    bool number = false;
    // beyond the largest, as an amount or with an exponent SQLite may write ("1.0e+400")
    const double value = QString(text).remove(QLatin1Char(',')).toDouble(&number);
    const bool beyond = (number || std::isinf(value)) && !std::isnan(value) && std::abs(value) > kLargestStored;
    read.state = beyond ? StoredAmount::State::BeyondLargest : StoredAmount::State::Unreadable;
    const QString shown = isText ? Format::oneLine(stored.toString()) : QStringLiteral("(binary)");
    read.reason = beyond ? QStringLiteral("the amount '%1' is beyond the largest, %2").arg(shown, Money::largest().text())
                         : QStringLiteral("the amount '%1' cannot be read").arg(shown);
    return read;
}

std::optional<Money> Money::fromStored(const QVariant &stored)
{
    const StoredAmount read = readStored(stored);
    if (!read.isAmount())
        return std::nullopt;
    return read.money;
}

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
    qsizetype groupDigits = 0;
    bool grouped = false;
    for (; at < t.size() && t[at] != QLatin1Char('.'); ++at) {
        const QChar c = t[at];
        if (isDigit(c)) {
            whole += c;
            ++groupDigits;
        } else if (c == QLatin1Char(',') && groupDigits >= 1 && (grouped ? groupDigits == 3 : groupDigits <= 3)
                   && whole.front() != QLatin1Char('0')) {
            // "0,500" is no thousands: it is another way of writing a half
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
    if ((grouped && groupDigits != 3) || (whole.isEmpty() && fraction.isEmpty())) {
        result.error = refusal(text, QStringLiteral("is not a valid floating point value"));
        return result;
    }
    if (fraction.size() > 2 && decimals == Decimals::RefuseMore && nonZero(fraction.mid(2))) {
        result.error = refusal(text, QStringLiteral("has more than two decimals: amounts are kept in whole cents"));
        return result;
    }
    // the whole part is counted only as far as it can matter, so no digit string overflows
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString largest = Money(kLargestCents).text();
    if (whole.size() > 15) {
        result.error = refusal(text, QStringLiteral("is too large an amount: the largest is %1").arg(largest));
        return result;
    }
    qint64 cents = whole.toLongLong() * 100;
    if (!fraction.isEmpty())
        cents += qint64(fraction.at(0).digitValue()) * 10;
    if (fraction.size() > 1)
        cents += fraction.at(1).digitValue();
    if (fraction.size() > 2) {
        result.rounded = nonZero(fraction.mid(2));
        if (fraction.at(2).digitValue() >= 5)
            ++cents; // half away from zero: the sign is applied after
    }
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
