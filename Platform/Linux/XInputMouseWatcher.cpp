#include "XInputMouseWatcher.h"

#include "XInputRawEvents.h"

#include <xcb/xinput.h>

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
        const auto opcode = XInputRawEvents::opcode(connection);
        if (!opcode)
            return false;
        m_opcode = *opcode;
        std::uint32_t mask = 0;
        if (m_handlers.onPress)
            mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
        if (m_handlers.onRelease)
            mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
        if (m_handlers.onMotion)
            mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
        XInputRawEvents::select(connection, root, mask);
        return true;
    });
}

} // namespace orbel::platform::linuxbackend
