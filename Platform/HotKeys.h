#pragma once

#include "Handle.h"
#include "ModifierFlags.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orbel::platform {

// A registry's four ASCII characters read as one big-endian number ("MRVQ" → 0x4D525651).
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// What a press of a registered key carries: the registry's signature and the number it chose.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    friend bool operator==(const HotKeyID&, const HotKeyID&) = default;
};

// System-wide keyboard shortcuts. There is one dispatcher per process, shared by every registry
// of shortcuts; each registry tells its own presses apart by signature.
class HotKeys {
public:
    // Answers whether the press was this handler's (true stops the walk).
    using PressHandler = std::function<bool(const HotKeyID&)>;

    virtual ~HotKeys() = default;

    // Adds a handler to the dispatcher. A press walks the handlers on the main thread, in the
    // order they were added, until one answers true.
    virtual Handle addPressHandler(PressHandler handler) = 0;

    // Claims the key (a macOS virtual key code) with the modifiers (ModifierFlag bits; only the
    // shortcut bits count) for the whole desktop, on the spot. Nullopt when the system refuses:
    // another program holds the combination, this process already registered it, or the key
    // cannot be claimed here. Dropping the handle releases the key.
    virtual std::optional<Handle> registerHotKey(const HotKeyID& id, std::uint16_t keyCode,
                                                 ModifierFlags modifiers) = 0;
};

} // namespace orbel::platform
