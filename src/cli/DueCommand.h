#pragma once

#include <QStringList>

// tillbook due: what is overdue and what falls due soon, for a reminder sent by cron.
namespace DueCommand {
extern const char usage[];
extern const char help[];
int run(const QStringList &arguments);
}
