/*
 * Turns amounts and dates into the text shown on screen, and typed or stored text back into
 * values. A parser that returns an optional gives an empty one for text it cannot read, while
 * parseStoredDate gives an invalid QDate.
 */
#include "data/Format.h"

#include <QLocale>

namespace {
const QLocale &numbers()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}
}

QString Format::amount(double value)
{
    // -0.00 would look like a debit of nothing
    if (value > -0.005 && value < 0.005)
        value = 0.0;
    // The fixed US locale groups thousands, so 1234.5 becomes "1,234.50" whatever the system's
    // settings.
    return numbers().toString(value, 'f', 2);
}

QString Format::date(const QDate &date)
{
    return date.isValid() ? date.toString(kScreenDate) : QString();
}

QDate Format::parseStoredDate(const QString &text)
{
    return QDate::fromString(text.trimmed().left(10), kStoredDate);
}

std::optional<QDate> Format::parseDate(const QString &text)
{
    const QString t = text.trimmed();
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
    QString t = text.trimmed();
    // Commas are dropped wherever they stand: "1,234.50" reads as 1234.5. Empty text fails the
    // conversion and gives nullopt.
    t.remove(',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<qint64> Format::parseWholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
