#include "reports/engine/Mask.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
// One section: digits with grouping when it has a ",", as many decimals as "0"s after the point,
// and whatever else it holds printed around the number.
QString section(const QString &pattern, double magnitude)
{
    const qsizetype first = pattern.indexOf(QRegularExpression(QStringLiteral("[#0]")));
    const qsizetype last = pattern.lastIndexOf(QRegularExpression(QStringLiteral("[#0]")));
    if (first < 0)
        return pattern;
    const QString number = pattern.mid(first, last - first + 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(number.size() - point - 1);
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString digits = english.toString(magnitude, 'f', decimals);
    if (!number.contains(QLatin1Char(',')))
        digits.remove(QLatin1Char(','));
    return pattern.left(first) + digits + pattern.mid(last + 1);
}
}

QString Mask::format(const QString &mask, const QVariant &value)
{
    double v = value.isNull() ? 0.0 : value.toDouble();
    const QStringList sections = mask.split(QLatin1Char(';'));
    // what rounds to zero is zero: no "-0.00"
    const int decimals = [&] {
        const qsizetype point = sections.first().indexOf(QLatin1Char('.'));
        return point < 0 ? 0 : int(sections.first().size() - point - 1);
    }();
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals))
        v = 0.0;
    if (v < 0 && sections.size() > 1)
        return section(sections[1], -v);
    if (v < 0)
        return QLatin1Char('-') + section(sections.first(), -v);
    return section(sections.first(), v);
}
