#pragma once

#include <cstdint>
#include <optional>

namespace orbel::platform::linuxbackend {

// macOS virtual key codes ↔ Linux input (evdev) key codes, by physical position. An X keycode
// is the evdev code plus 8.
namespace MacKeyCodes {

std::optional<std::uint16_t> evdevCode(std::uint16_t macKeyCode);
std::optional<std::uint16_t> macKeyCode(std::uint16_t evdevCode);

constexpr std::uint16_t kXKeycodeOffset = 8;

inline std::optional<std::uint8_t> xKeycode(std::uint16_t macKeyCode) {
    const auto evdev = evdevCode(macKeyCode);
    if (!evdev || *evdev + kXKeycodeOffset > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*evdev + kXKeycodeOffset);
}

inline std::optional<std::uint16_t> macKeyCodeForXKeycode(std::uint32_t xKeycode) {
    if (xKeycode < kXKeycodeOffset || xKeycode > 255)
        return std::nullopt;
    return macKeyCode(static_cast<std::uint16_t>(xKeycode - kXKeycodeOffset));
}

} // namespace MacKeyCodes

} // namespace orbel::platform::linuxbackend
