#pragma once
#include "print/Report.h"

// The listing of the vendors, over the vendors table in its order; the closing line prints once,
// after the last vendor.
namespace VendorsReport {
Report::Layout layout(const QImage &logo);
}
