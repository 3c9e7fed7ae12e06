#pragma once
#include <QDateTime>

// The one source of "now" and "today". Tests set a fixed moment and reset it afterwards;
// nothing else asks the system for the date.
namespace Clock {
QDateTime now();
QDate today();
void setNow(const QDateTime &moment); // tests only
void reset();
}
