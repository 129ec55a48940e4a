#pragma once

#include "Platform/Spaces.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orbel::spaces {

// Which Spaces exist on the display under the pointer, which one is current, and which Space
// holds a window of an application. Nothing is kept between calls: every answer asks afresh.
namespace spacelayout {

using Display = platform::SpaceDisplay;

struct Position {
    // 1-based.
    int current = 0;
    int total = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

std::vector<Display> displays();
std::optional<Display> displayUnderCursor();
bool isUnderCursor(const Display& display);
// The current Space's 1-based position on the display under the pointer, and their number.
std::optional<Position> summary();
// The Space to switch to so that a window of the process comes into view; nullopt when none is
// needed or none can be told.
std::optional<std::uint64_t> spaceToFollow(qint64 pid);
bool overviewIsOpen();
bool pointerInsideOnscreenWindow(qint64 pid);

// The 0-based position of the display's current Space among its Spaces.
std::optional<int> currentIndex(const Display& display);

// The rules above over what was read, for tests.
// The display of the list the pointer's screen shows: the only one regardless of the pointer;
// else the first whose identifier is the pointer screen's UUID ("Main" standing for the main
// display's).
std::optional<Display> displayUnder(const std::vector<Display>& displays,
                                    const std::optional<QString>& cursorUUID,
                                    const std::optional<QString>& mainUUID);
std::optional<std::uint64_t> spaceToFollow(
    qint64 pid, const std::vector<platform::SpaceWindow>& windows,
    const std::vector<std::uint64_t>& currentSpaces,
    const std::function<std::optional<std::vector<std::uint64_t>>(platform::WindowId)>& spacesOfWindow);

} // namespace spacelayout

} // namespace orbel::spaces
