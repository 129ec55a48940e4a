#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

namespace orbel::platform::linuxbackend {

// X counts Caps Lock and Num Lock as modifiers, so a passive grab is made once for each state of
// the two locks, which then do not matter to the shortcut.
namespace X11LockMasks {

// Shift, Control, Alt (Option) and Super (Command): the modifiers a shortcut is made of.
constexpr std::uint16_t kShortcutModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The modifier bit the server currently gives Num Lock (Mod2 almost everywhere).
std::uint16_t numLockMask(xcb_connection_t* connection);

inline std::array<std::uint16_t, 4> lockVariants(std::uint16_t numLock) {
    return {0, XCB_MOD_MASK_LOCK, numLock, std::uint16_t(XCB_MOD_MASK_LOCK | numLock)};
}

} // namespace X11LockMasks

} // namespace orbel::platform::linuxbackend
