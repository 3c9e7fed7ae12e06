#pragma once
#include <QString>
#include <optional>

namespace Version {
// The four numbers of the program's version, "major.minor.release.build".
QString text();
// Compares two dotted version texts number by number; no value when either is not one.
std::optional<int> compare(const QString &a, const QString &b);
}
