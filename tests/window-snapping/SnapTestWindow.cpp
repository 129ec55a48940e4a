// An ordinary window of another program for the x11 test: it asks the window manager for a
// place, names itself, and writes every mouse-button press and release and every key going down
// it receives to stdout.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Waits for the server's answer. The 0 asks it to create the atom if no client has named it yet;
// without a reply the result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "snap-test-window";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // The values must follow the order of their mask bits: the background pixel comes before the
    // event mask.
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS |
                                                             XCB_EVENT_MASK_BUTTON_RELEASE |
                                                             XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 200, 150, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(std::strlen(title)), title);
    const std::uint32_t pid = std::uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    // Where it starts, so the window manager keeps that place.
    std::uint32_t hints[18] = {};
    // Word 0 says which fields count, and words 1 to 4 repeat the place and size given at
    // creation. The rest stay zero, as their flags are not set.
    hints[0] = 1 | 2; // USPosition | USSize
    hints[1] = 200;
    hints[2] = 150;
    hints[3] = 400;
    hints[4] = 300;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, hints);
    // Mapped only after the properties are set, so the window manager finds them when it first
    // handles the window.
    xcb_map_window(c, window);
    xcb_flush(c);
    std::printf("window %u\n", window);
    // Output to a pipe is held in a buffer, so each line is flushed for a reader that waits for
    // it.
    std::fflush(stdout);
    // Ends when the connection breaks, as xcb then returns null.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
            // Press and release events share one layout, so one cast serves both.
            const auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
            std::printf("%s %u\n", type == XCB_BUTTON_PRESS ? "press" : "release", button->detail);
            std::fflush(stdout);
        } else if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            // The state holds the modifiers from just before this key: pressing Ctrl itself does
            // not show Ctrl yet.
            std::printf("keydown %u %u\n", key->detail, key->state);
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}
