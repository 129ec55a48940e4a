#include "XInputMouseWatcher.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend {

XInputMouseWatcher::XInputMouseWatcher(std::function<void(int)> onPress) : m_onPress(std::move(onPress)) {}

XInputMouseWatcher::~XInputMouseWatcher() {
    stop();
}

bool XInputMouseWatcher::start() {
    if (m_connection)
        return true;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    auto* version =
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    const bool hasXI2 = extension && extension->present && version && version->major_version >= 2;
    std::free(version);
    if (!hasXI2) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return false;
    }
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    xcb_input_xi_select_events(connection, screens.data->root, 1, &mask.head);
    xcb_flush(connection);

    m_connection = connection;
    m_opcode = extension->major_opcode;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XInputMouseWatcher::readEvents);
    return true;
}

void XInputMouseWatcher::stop() {
    // The notifier may be the one whose signal is running now.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

void XInputMouseWatcher::readEvents() {
    while (m_connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event)
            break;
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_opcode && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                const int button =
                    static_cast<int>(reinterpret_cast<xcb_input_raw_button_press_event_t*>(event)->detail);
                std::free(event);
                m_onPress(button);
                continue;
            }
        }
        std::free(event);
    }
}

} // namespace orbel::platform::linuxbackend
