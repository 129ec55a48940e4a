#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace orbel::bench {

// Readies a fresh connection for watching drawing: its screen's root and the first event number
// of DAMAGE. Empty when ready, else why not.
inline QString readyDamage(xcb_connection_t* connection, xcb_window_t& root, std::uint8_t& damageEvent) {
    if (xcb_connection_has_error(connection))
        return "needs an X11 display";
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return "the X server has no DAMAGE extension";
    damageEvent = damage->first_event;
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    return {};
}

} // namespace orbel::bench
