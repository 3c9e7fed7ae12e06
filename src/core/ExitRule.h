#pragma once
#include <QDateTime>
#include <QString>

// The backup reminder on exit: only after a login at level "9", and only when the last backup
// is more than seven days old (an empty date counts as long ago).
namespace ExitRule {
bool remindBackup(const QDateTime &lastBackup, const QString &logLevel, const QDateTime &now);
}
