#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace orbel::platform::linuxbackend {

// A reply (or error, or event) that xcb hands over to be freed by the caller.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits until the server has handled every request sent before, so that what they changed
// (a grab given back, keys sent, a window restacked) holds for other programs on return.
inline void roundTrip(xcb_connection_t* connection) {
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
}

} // namespace orbel::platform::linuxbackend
