#pragma once

#include "Platform/Spaces.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orbel::spaces {

// The synthetic horizontal dock-swipe gestures that change Space in one step without the slide:
// each step a complete gesture with a large final velocity. Two encodings exist: the classic
// one (two events whose meaning lies in their fields) and the augmented one (three events whose
// fields are mirrored into a HID-style byte record appended to each event).
namespace dockswipe {

// Event field numbers.
inline constexpr int typeField = 55;
inline constexpr int hidType = 110;
inline constexpr int swipeMask = 115;
inline constexpr int scrollY = 119;
inline constexpr int swipeMotion = 123;
inline constexpr int swipeProgress = 124;
inline constexpr int positionX = 125;
inline constexpr int positionY = 126;
inline constexpr int velocityX = 129;
inline constexpr int velocityY = 130;
inline constexpr int phase = 132;
inline constexpr int phaseAlias = 134;
inline constexpr int flagBits = 135;
inline constexpr int flavor = 138;
inline constexpr int zoomDeltaX = 139;
inline constexpr int timestampAlias = 169;
inline constexpr int sourceUserData = 42;

inline constexpr std::int64_t kDockSwipeType = 30;
inline constexpr std::int64_t kGestureType = 29;
inline constexpr std::int64_t kDockSwipeHidType = 23;

enum Phase : int { began = 1, changed = 2, ended = 4, cancelled = 8 };

// Written into every event built here ("TOSW").
inline constexpr std::int64_t kOwnEventMarker = 0x544F5357;

// The smallest positive single-precision value, whose bit pattern is the integer 1.
inline constexpr double kSmallestFloat = 1.401298464324817e-45;

// What one pass of building depends on besides the direction.
struct Inputs {
    bool augmented = false;
    bool naturalScrolling = true;
    bool invertDirection = false;
    // The machine's absolute time now; also the timestamp of the events made now.
    std::uint64_t absoluteTime = 0;
};

// The augmented encoding is chosen by the variable when it is set ("1" and nothing else), else
// by the system's major version.
bool needsAugmentation(const std::optional<QString>& forceVariable, int osMajorVersion);

// ×65536 truncated toward zero and clamped to 32 bits; a non-zero value never becomes 0.
std::int32_t fixed1616(double value);

// The augmented record of one event (68 bytes, or 96 with the velocity sub-record).
QByteArray iohidPayload(const platform::SyntheticGesture& event, std::uint64_t timestamp);

// The events of one step: two on the classic encoding, three on the augmented one.
std::vector<platform::SyntheticGesture> buildEvents(bool right, const Inputs& inputs);

// What posting `steps` steps sends (a steps below 1 counts as 1): every built event followed by
// its plain companion, each pass built afresh with `inputs()`.
template <typename InputsSource>
std::vector<platform::SyntheticGesture> postedEvents(bool right, int steps, InputsSource&& inputs);

platform::SyntheticGesture companion();

template <typename InputsSource>
std::vector<platform::SyntheticGesture> postedEvents(bool right, int steps, InputsSource&& inputs) {
    std::vector<platform::SyntheticGesture> posted;
    for (int pass = 0; pass < std::max(steps, 1); ++pass) {
        for (platform::SyntheticGesture& event : buildEvents(right, inputs())) {
            posted.push_back(std::move(event));
            posted.push_back(companion());
        }
    }
    return posted;
}

} // namespace dockswipe

} // namespace orbel::spaces
