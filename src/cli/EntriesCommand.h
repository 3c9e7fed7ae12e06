#pragma once

#include <QStringList>

// tillbook entries: the entries that meet what a person remembers of them, in the ledger's order.
namespace EntriesCommand {
extern const char usage[];
extern const char help[];
int run(const QStringList &arguments);
}
