#include "reports/engine/Mask.h"

#include <QRegularExpression>

namespace {
int decimalsOf(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

// The cents at the mask's decimals, half away from zero (the magnitude only).
qint64 roundedCents(qint64 cents, int decimals)
{
    const qint64 step = decimals >= 2 ? 1 : decimals == 1 ? 10 : 100;
    return (cents + step / 2) / step * step;
}

// One section: digits with grouping when it has a ",", as many decimals as "0"s after the point,
// and whatever else it holds printed around the number.
QString section(const QString &pattern, qint64 magnitudeCents)
{
    static const QRegularExpression digit(QStringLiteral("[#0]"));
    const qsizetype first = pattern.indexOf(digit);
    const qsizetype last = pattern.lastIndexOf(digit);
    if (first < 0)
        return pattern;
    const QString number = pattern.mid(first, last - first + 1);
    const int decimals = decimalsOf(number);
    const Money amount = Money::fromCents(roundedCents(magnitudeCents, decimals));
    QString digits = number.contains(QLatin1Char(',')) ? amount.text() : amount.plainText();
    if (decimals == 0)
        digits.chop(3); // ".00"
    else if (decimals == 1)
        digits.chop(1);
    else
        digits += QString(decimals - 2, QLatin1Char('0'));
    return pattern.left(first) + digits + pattern.mid(last + 1);
}
}

QString Mask::format(const QString &mask, Money amount)
{
    const QStringList sections = mask.split(QLatin1Char(';'));
    const qint64 magnitude = amount.abs().cents();
    // what rounds to zero is zero: no "-0.00"
    const bool negative = amount.isNegative() && roundedCents(magnitude, decimalsOf(sections.first())) > 0;
    if (negative && sections.size() > 1)
        return section(sections[1], magnitude);
    if (negative)
        return QLatin1Char('-') + section(sections.first(), magnitude);
    return section(sections.first(), magnitude);
}

QString Mask::format(const QString &mask, const QVariant &stored)
{
    return format(mask, Money::fromStored(stored).value_or(Money()));
}
