// Exits 0 while another client holds the keyboard grabbed, 1 when it is free, 2 without a
// display: the shell tests wait for a panel to take the keys before they type. With --hold it
// takes the keyboard itself, as a password prompt or a screen locker does, prints "held" and keeps
// it until ended (2 when it cannot take it). With --prompt it does so as ssh-askpass does: it shows
// a window of its own, takes the keyboard for it and then gives it the focus.
#include "XcbConnection.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A mapped window of ours.
xcb_window_t showWindow(xcb_connection_t* connection, const xcb_screen_t& screen) {
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen.white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root, 500, 300, 300, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped)
            break;
    }
    return window;
}
} // namespace

int main(int argc, char** argv) {
    const bool prompt = argc > 1 && std::strcmp(argv[1], "--prompt") == 0;
    const bool hold = prompt || (argc > 1 && std::strcmp(argv[1], "--hold") == 0);
    const XcbConnection owned = connectToDisplay();
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // A prompt grabs the keyboard for its own window, which gets the focus only after.
    const xcb_window_t grabbing = prompt ? showWindow(connection, screen) : screen.root;
    auto* reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, grabbing, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (hold) {
        if (!granted)
            return 2;
        if (prompt) {
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, grabbing, XCB_CURRENT_TIME);
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        std::puts("held");
        std::fflush(stdout);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
            std::free(event);
        return 0;
    }
    if (granted) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    return held ? 0 : 1;
}
