/*
 * Remembers what a user chose for one layout of CSV file, in settings keyed by the names of its
 * columns. Every read and write goes through layoutKey(), so a choice comes back only for a file
 * with the same names in the same order. The columns and the sign are stored together, while the
 * date order and the money account have keys of their own and can be there without them.
 */
#include "import/CsvLayout.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSettings>

namespace {
QString layoutKey(const QStringList &names)
{
    // The names are joined in their order, so the same columns arranged otherwise are another
    // layout. The digest keeps the group name short and free of whatever characters a header
    // holds.
    const QByteArray digest = QCryptographicHash::hash(names.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("csv/columns-%1/").arg(QString::fromLatin1(digest.toHex().left(12)));
}
const QString kMoneyOutPositive = QStringLiteral("moneyOutPositive");
const QString kDateFormat = QStringLiteral("dateFormat");
const QString kMoneyAccount = QStringLiteral("moneyAccount");
}

QString CsvLayout::settingsPath(const QString &bookPath)
{
    return QFileInfo(bookPath).absolutePath() + QStringLiteral("/import.ini");
}

bool CsvLayout::recall(const QSettings &settings, const QStringList &names, CsvOptions &options)
{
    const QString layout = layoutKey(names);
    // remember() writes a key for every column, also for one not chosen, so the Date key alone
    // tells whether a layout was stored. The test comes before options is touched.
    if (!settings.contains(layout + csvColumnKey(CsvColumn::Date)))
        return false;
    // Names are stored, not positions; a stored name that is not among these gives -1.
    for (int c = 0; c < kCsvColumns; ++c)
        options.columns[c] = int(names.indexOf(settings.value(layout + csvColumnKey(CsvColumn(c))).toString()));
    options.moneyOutPositive = settings.value(layout + kMoneyOutPositive, false).toBool();
    options.columnsFromHeader = false;
    return true;
}

void CsvLayout::remember(QSettings &settings, const QStringList &names, const CsvOptions &options)
{
    const QString layout = layoutKey(names);
    // value() gives empty text for a position outside the list, so a column that was not chosen
    // (-1) is stored as an empty name.
    for (int c = 0; c < kCsvColumns; ++c)
        settings.setValue(layout + csvColumnKey(CsvColumn(c)), names.value(options.columns[c]));
    settings.setValue(layout + kMoneyOutPositive, options.moneyOutPositive);
}

DateOrder CsvLayout::dateOrder(const QSettings &settings, const QStringList &names)
{
    return StatementText::orderOfFormat(settings.value(layoutKey(names) + kDateFormat).toString()).value_or(DateOrder::Automatic);
}

void CsvLayout::rememberDateOrder(QSettings &settings, const QStringList &names, DateOrder order)
{
    settings.setValue(layoutKey(names) + kDateFormat, StatementText::formatOf(order));
}

std::optional<qint64> CsvLayout::moneyAccount(const QSettings &settings, const QStringList &names)
{
    bool isCode = false;
    // A missing or unreadable value fails the conversion and gives no account, where a plain
    // toLongLong() would give 0, which could pass for a code.
    const qint64 code = settings.value(layoutKey(names) + kMoneyAccount).toLongLong(&isCode);
    return isCode ? std::optional(code) : std::nullopt;
}

void CsvLayout::rememberMoneyAccount(QSettings &settings, const QStringList &names, qint64 code)
{
    settings.setValue(layoutKey(names) + kMoneyAccount, code);
}
