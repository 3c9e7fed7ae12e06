#pragma once
#include <QStringList>

// The choices of the vendors window's lists, in the order they are offered.
namespace Places {
const QStringList &states();    // 53 items; item 9 is "FL"
const QStringList &countries(); // 254 items; item 239 is "USA"
inline constexpr int kFlorida = 9;
inline constexpr int kUsa = 239;
}
