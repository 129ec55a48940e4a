#include "XInputMouseWatcher.h"

#include <xcb/xinput.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend {

XInputMouseWatcher::XInputMouseWatcher(Handlers handlers)
    : m_handlers(std::move(handlers)), m_stream([this](const xcb_generic_event_t& event) { handle(event); }) {
}

void XInputMouseWatcher::handle(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != m_opcode)
        return;
    // Raw press, release and motion events share their layout up to the detail.
    const int detail =
        static_cast<int>(reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event).detail);
    switch (generic.event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
        if (m_handlers.onPress)
            m_handlers.onPress(detail);
        break;
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        if (m_handlers.onRelease)
            m_handlers.onRelease(detail);
        break;
    case XCB_INPUT_RAW_MOTION:
        if (m_handlers.onMotion)
            m_handlers.onMotion();
        break;
    default:
        break;
    }
}

bool XInputMouseWatcher::start() {
    return m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
        auto* version = xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
        const bool hasXI2 = extension && extension->present && version && version->major_version >= 2;
        std::free(version);
        if (!hasXI2)
            return false;
        m_opcode = extension->major_opcode;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{};
        mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.head.mask_len = 1;
        if (m_handlers.onPress)
            mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
        if (m_handlers.onRelease)
            mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
        if (m_handlers.onMotion)
            mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
        xcb_input_xi_select_events(connection, root, 1, &mask.head);
        return true;
    });
}

} // namespace orbel::platform::linuxbackend
