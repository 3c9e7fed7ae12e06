#pragma once

#include <QStringList>

// tillbook report: a report written to a PDF or CSV file, painted off the screen.
namespace ReportCommand {
extern const char usage[];
extern const char help[];
int run(const QStringList &arguments);
}
