#pragma once

#include "tests/support/WaitFor.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace orbel::test {

// A second client of the test's X server: it moves the pointer and presses buttons through
// XTest, and checks from outside whether the keyboard is free. Our event loop runs while it
// waits, so the program under test sees what it sent.
class XTestClient {
public:
    XTestClient() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (!xcb_connection_has_error(m_connection))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~XTestClient() { xcb_disconnect(m_connection); }
    XTestClient(const XTestClient&) = delete;
    XTestClient& operator=(const XTestClient&) = delete;

    bool connected() const { return m_screen != nullptr; }
    xcb_connection_t* connection() const { return m_connection; }
    const xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }

    void pointerTo(int x, int y) {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_flush(m_connection);
        pump();
    }
    void button(bool press) {
        xcb_test_fake_input(m_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        pump();
    }
    // Presses the keys that type these key symbols in order, then releases them in reverse: a chord
    // as a user types it. False when the keyboard map has no key for one of them.
    bool type(std::initializer_list<xcb_keysym_t> keysyms) {
        std::vector<xcb_keycode_t> keys;
        for (xcb_keysym_t keysym : keysyms) {
            if (const xcb_keycode_t key = keycode(keysym))
                keys.push_back(key);
        }
        if (keys.size() != keysyms.size())
            return false;
        for (xcb_keycode_t key : keys)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        pump();
        return true;
    }
    // Presses or releases one key, for keys held while others are typed.
    bool key(xcb_keysym_t keysym, bool press) {
        const xcb_keycode_t key = keycode(keysym);
        if (key == 0)
            return false;
        xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        pump();
        return true;
    }
    // The key that types the symbol in the server's keyboard map; 0 when there is none.
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, keysym) : nullptr;
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        if (symbols)
            xcb_key_symbols_free(symbols);
        return code;
    }
    // Lets the program under test read what the server sent.
    void pump() {
        sync();
        waitFor([] { return false; }, 60);
    }
    void sync() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    bool canGrabKeyboard() {
        auto* reply = xcb_grab_keyboard_reply(m_connection,
                                              xcb_grab_keyboard(m_connection, 0, root(), XCB_CURRENT_TIME,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                              nullptr);
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (granted) {
            xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
            // Released before the caller goes on: a grab the program under test asks for next
            // must not meet ours.
            sync();
        }
        return granted;
    }

private:
    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
};

} // namespace orbel::test
