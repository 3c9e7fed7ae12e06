#pragma once
#include "import/Statement.h"

#include <optional>

class QSettings;

// The columns a user chose for a kind of CSV file, remembered beside the book (import.ini) under
// the names of the file's columns: the window and the command line read the next file of that
// bank the same way.
namespace CsvLayout {
QString settingsPath(const QString &bookPath);
// Sets the columns and the sign of the amounts remembered for files whose columns have these
// names; false, changing nothing, when none are remembered.
bool recall(const QSettings &settings, const QStringList &names, CsvOptions &options);
void remember(QSettings &settings, const QStringList &names, const CsvOptions &options);
// The order the user said the dates of a file with these columns are written in, where they fit
// both month-first and day-first; Automatic when none was said.
DateOrder dateOrder(const QSettings &settings, const QStringList &names);
void rememberDateOrder(QSettings &settings, const QStringList &names, DateOrder order);
// The code of the money account the last file with these columns went into; none when none was
// chosen.
std::optional<qint64> moneyAccount(const QSettings &settings, const QStringList &names);
void rememberMoneyAccount(QSettings &settings, const QStringList &names, qint64 code);
}
