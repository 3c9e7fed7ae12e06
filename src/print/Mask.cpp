#include "print/Mask.h"

#include <QHash>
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

// One section of a mask, read once: what it prints around the number, whether it groups the
// thousands, and its decimals.
struct Section {
    bool number = false; // a section without "#" or "0" prints as it is
    QString before, after;
    bool grouped = false;
    int decimals = 0;
};

Section sectionOf(const QString &pattern)
{
    static const QRegularExpression digit(QStringLiteral("[#0]"));
    Section read;
    const qsizetype first = pattern.indexOf(digit);
    const qsizetype last = pattern.lastIndexOf(digit);
    read.before = first < 0 ? pattern : pattern.left(first);
    if (first < 0)
        return read;
    const QString number = pattern.mid(first, last - first + 1);
    read.number = true;
    read.after = pattern.mid(last + 1);
    read.grouped = number.contains(QLatin1Char(','));
    read.decimals = decimalsOf(number);
    return read;
}

// A report prints a handful of masks on every row: each is read once.
const QList<Section> &sectionsOf(const QString &mask)
{
    static QHash<QString, QList<Section>> read;
    auto found = read.find(mask);
    if (found == read.end()) {
        QList<Section> sections;
        for (const QString &pattern : mask.split(QLatin1Char(';')))
            sections << sectionOf(pattern);
        found = read.insert(mask, sections);
    }
    return *found;
}

// One section: digits with grouping when it has a ",", as many decimals as "0"s after the point,
// and whatever else it holds printed around the number.
QString printed(const Section &section, qint64 magnitudeCents)
{
    if (!section.number)
        return section.before;
    const Money amount = Money::fromCents(roundedCents(magnitudeCents, section.decimals));
    QString digits = section.grouped ? amount.text() : amount.plainText();
    if (section.decimals == 0)
        digits.chop(3); // ".00"
    else if (section.decimals == 1)
        digits.chop(1);
    else
        digits += QString(section.decimals - 2, QLatin1Char('0'));
    return section.before + digits + section.after;
}
}

QString Mask::format(const QString &mask, Money amount)
{
    const QList<Section> &sections = sectionsOf(mask);
    const qint64 magnitude = amount.abs().cents();
    // what rounds to zero is zero: no "-0.00"
    const bool negative = amount.isNegative() && roundedCents(magnitude, sections.first().decimals) > 0;
    if (negative && sections.size() > 1)
        return printed(sections[1], magnitude);
    if (negative)
        return QLatin1Char('-') + printed(sections.first(), magnitude);
    return printed(sections.first(), magnitude);
}

QString Mask::format(const QString &mask, const QVariant &stored)
{
    // an amount another program stored that counts as none is marked, not shown as 0.00
    const StoredAmount read = Money::readStored(stored);
    return read.isUnreadable() ? read.mark() : format(mask, read.money);
}
