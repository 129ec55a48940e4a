#include "XInputKeyReleaseWatcher.h"

#include "XInputRawEvents.h"
#include "XcbReply.h"

#include <xcb/xinput.h>

namespace orbel::platform::linuxbackend {

XInputKeyReleaseWatcher::XInputKeyReleaseWatcher(std::function<void(xcb_keycode_t)> onRelease)
    : m_onRelease(std::move(onRelease)),
      m_stream([this](const xcb_generic_event_t& event) { handle(event); }) {}

bool XInputKeyReleaseWatcher::open() {
    return m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        const auto opcode = XInputRawEvents::opcode(connection);
        if (!opcode)
            return false;
        m_opcode = *opcode;
        m_root = root;
        return true;
    });
}

void XInputKeyReleaseWatcher::setWatching(bool watching) {
    xcb_connection_t* connection = m_stream.connection();
    if (!connection || watching == m_watching)
        return;
    m_watching = watching;
    XInputRawEvents::select(connection, m_root, watching ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE : 0);
    roundTrip(connection);
}

void XInputKeyReleaseWatcher::handle(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != m_opcode || generic.event_type != XCB_INPUT_RAW_KEY_RELEASE)
        return;
    const auto& release = reinterpret_cast<const xcb_input_raw_key_release_event_t&>(event);
    m_onRelease(xcb_keycode_t(release.detail));
}

} // namespace orbel::platform::linuxbackend
