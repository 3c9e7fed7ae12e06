#pragma once

#include <QStringList>

// tillbook balances: what each money account holds at the end of a day, and all of them together.
namespace BalancesCommand {
extern const char usage[];
extern const char help[];
int run(const QStringList &arguments);
}
