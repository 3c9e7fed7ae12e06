#pragma once

#include <QStringList>

// tillbook import: the lines of a bank statement added to the ledger, each line once.
namespace ImportCommand {
extern const char usage[];
extern const char help[];
int run(const QStringList &arguments);
}
