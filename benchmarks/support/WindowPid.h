#pragma once

#include <xcb/xcb.h>

#include <QtGlobal>

#include <cstdlib>
#include <optional>

namespace orbel::bench {

// The process a window says it belongs to (_NET_WM_PID, interned as `pidAtom`), if it says.
inline std::optional<qint64> windowPid(xcb_connection_t* connection, xcb_atom_t pidAtom,
                                       xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<qint64> pid;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

} // namespace orbel::bench
