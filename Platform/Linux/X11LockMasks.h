#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <functional>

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

// Grabs `modifiers` in every lock state through `grab`, all or none: when the server refuses one
// (BadAccess: another client holds that combination), the variants it granted are undone through
// `ungrab`. False when refused.
bool grabEveryVariant(xcb_connection_t* connection, std::uint16_t modifiers, std::uint16_t numLock,
                      const std::function<xcb_void_cookie_t(std::uint16_t)>& grab,
                      const std::function<void(std::uint16_t)>& ungrab);

} // namespace X11LockMasks

} // namespace orbel::platform::linuxbackend
