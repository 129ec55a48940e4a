// Exits 0 while another client holds the keyboard grabbed, 1 when it is free, 2 without a
// display: the shell tests wait for a panel to take the keys before they type. With --hold it
// takes the keyboard itself, as a password prompt or a screen locker does, prints "held" and keeps
// it until ended (2 when it cannot take it).
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (hold) {
        if (!granted)
            return 2;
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
    xcb_disconnect(connection);
    return held ? 0 : 1;
}
