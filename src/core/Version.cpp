/*
 * Turns dotted version texts into four numbers and compares them from the left, so the order is
 * numeric: 1.10 comes after 1.9.
 */
#include "core/Version.h"

#include <QList>
#include <QStringList>

QString Version::text()
{
    return QStringLiteral(TILLBOOK_VERSION_TEXT);
}

namespace {
std::optional<QList<qint64>> numbersOf(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 4)
        return std::nullopt;
    QList<qint64> numbers;
    for (const QString &p : parts) {
        bool ok = false;
        const qint64 n = p.toLongLong(&ok);
        // toLongLong() would accept a leading plus sign, so it is refused separately.
        if (!ok || n < 0 || p.startsWith(QLatin1Char('+')))
            return std::nullopt;
        numbers << n;
    }
    // Parts left out count as 0, which makes 1.2 equal to 1.2.0.0.
    while (numbers.size() < 4)
        numbers << 0;
    return numbers;
}
}

std::optional<int> Version::compare(const QString &a, const QString &b)
{
    const auto x = numbersOf(a);
    const auto y = numbersOf(b);
    if (!x || !y)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if ((*x)[i] != (*y)[i])
            return (*x)[i] < (*y)[i] ? -1 : 1;
    return 0;
}
