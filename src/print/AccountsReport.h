#pragma once
#include "print/Report.h"

// The listing of the chart of accounts, over the accounts table in its order; the closing line
// prints once, after the last account.
namespace AccountsReport {
Report::Layout layout(const QImage &logo);
}
