/*
 * The comparison is strict: exactly seven days old brings no reminder.
 */
#include "core/ExitRule.h"

bool ExitRule::remindBackup(const QDateTime &lastBackup, const QString &logLevel, const QDateTime &now)
{
    return logLevel == QLatin1String("9") && now.addDays(-7) > lastBackup;
}
