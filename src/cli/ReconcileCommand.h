#pragma once

#include <QStringList>

// tillbook reconcile: whether a money account's cleared balance on a statement's date is the
// bank's, and the entries up to that date the bank does not have yet.
namespace ReconcileCommand {
extern const char usage[];
extern const char help[];
int run(const QStringList &arguments);
}
