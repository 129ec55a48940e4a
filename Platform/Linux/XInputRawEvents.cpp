#include "XInputRawEvents.h"

#include "XcbReply.h"

#include <xcb/xinput.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend::XInputRawEvents {

std::optional<std::uint8_t> opcode(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return std::nullopt;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr),
        &std::free);
    if (!version || version->major_version < 2)
        return std::nullopt;
    return extension->major_opcode;
}

void select(xcb_connection_t* connection, xcb_window_t root, std::uint32_t mask) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.bits = mask;
    xcb_input_xi_select_events(connection, root, 1, &selection.head);
}

} // namespace orbel::platform::linuxbackend::XInputRawEvents
