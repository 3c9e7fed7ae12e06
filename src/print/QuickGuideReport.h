#pragma once
#include "print/Report.h"

// The printed Quick Guide: the heading and picture at the top of every page, the guide's text,
// and "Quick guide to start using Tillbook" with the date at the foot of every page.
namespace QuickGuideReport {
Report::Layout layout(const QString &guide, const QImage &picture);
}
