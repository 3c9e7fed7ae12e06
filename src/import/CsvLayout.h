#pragma once
#include "import/Statement.h"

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
}
