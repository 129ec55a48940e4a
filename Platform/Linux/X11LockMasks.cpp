/*
 * Finds the modifier bit of Num Lock and makes passive grabs that hold in every lock state. The
 * mask from `numLockMask` is what callers pass to `grabEveryVariant`, which turns it into four
 * modifier sets through `lockVariants` and leaves the requests themselves to the caller's two
 * functions.
 */
#include "X11LockMasks.h"

#include "XcbReply.h"

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend::X11LockMasks {

namespace {
constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
}

// The mapping is eight rows, one per modifier, of `keycodes_per_modifier` entries. With 4 per row,
// a Num Lock keycode at index 16 is in row 4, which gives 1 << 4 = 0x10.
std::uint16_t numLockMask(xcb_connection_t* connection) {
    std::uint16_t mask = 0;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* numLockKeys = symbols ? xcb_key_symbols_get_keycode(symbols, kNumLockKeysym) : nullptr;
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (numLockKeys && mapping) {
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping);
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t key = keys[modifier * perModifier + i];
                // A zero entry is an unused slot, and zero also ends the Num Lock list, so it is
                // never compared.
                for (const xcb_keycode_t* k = numLockKeys; key != 0 && *k != XCB_NO_SYMBOL; ++k) {
                    if (*k == key)
                        mask |= std::uint16_t(1u << modifier);
                }
            }
        }
    }
    std::free(mapping);
    std::free(numLockKeys);
    if (symbols)
        xcb_key_symbols_free(symbols);
    // Never returns zero, which would make the Num Lock variants the same as those without it.
    return mask != 0 ? mask : std::uint16_t(XCB_MOD_MASK_2);
}

bool grabEveryVariant(xcb_connection_t* connection, std::uint16_t modifiers, std::uint16_t numLock,
                      const std::function<xcb_void_cookie_t(std::uint16_t)>& grab,
                      const std::function<void(std::uint16_t)>& ungrab) {
    const auto variants = lockVariants(numLock);
    std::array<xcb_void_cookie_t, variants.size()> cookies{};
    // All requests go out before the first check, so the server's answers are not awaited one grab
    // at a time.
    for (std::size_t i = 0; i < variants.size(); ++i)
        cookies[i] = grab(modifiers | variants[i]);
    // Every variant is checked, so that the ones that did succeed can be undone when one failed.
    std::array<bool, variants.size()> granted{};
    bool refused = false;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection, cookies[i]);
        granted[i] = error == nullptr;
        refused = refused || error != nullptr;
        std::free(error);
    }
    if (refused) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (granted[i])
                ungrab(modifiers | variants[i]);
        }
        roundTrip(connection);
    }
    return !refused;
}

} // namespace orbel::platform::linuxbackend::X11LockMasks
