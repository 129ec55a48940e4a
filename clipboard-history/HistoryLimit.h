#pragma once

#include <QVariant>

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::ambrix {

// How many unpinned entries the history keeps ("maxItems" in the tool's suite).
inline constexpr int kDefaultHistoryLimit = 50;
inline constexpr int kLargestHistoryLimit = 500;

// A stored limit that is not a number gives the default rather than 0, which would empty the
// history down to one entry; numbers are clamped to 1...kLargestHistoryLimit.
int historyLimit(const QVariant& stored);
int readHistoryLimit(const platform::PreferenceSuite& suite);

} // namespace orbel::ambrix
