#pragma once

#include "tests/support/WaitFor.h"

#include <QPoint>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace orbel::test {

// A second client of the test's X server: it moves the pointer, presses buttons and keys through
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
    void pointerTo(QPoint point) { pointerTo(point.x(), point.y()); }
    // X's button numbers: 1 the left button, 8 the back button.
    void button(bool press, std::uint8_t button = 1) {
        send(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button);
    }
    void click(std::uint8_t button = 1) {
        this->button(true, button);
        this->button(false, button);
    }
    // A left-button drag through the middle of the way.
    void drag(QPoint from, QPoint to) {
        pointerTo(from);
        button(true);
        pointerTo((from + to) / 2);
        pointerTo(to);
        button(false);
    }
    // X key codes: the evdev code plus 8.
    void key(xcb_keycode_t key, bool press) { send(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key); }
    void typeKey(xcb_keycode_t key) {
        this->key(key, true);
        this->key(key, false);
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
            this->key(key, true);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            this->key(*it, false);
        return true;
    }
    // Presses or releases the key of a key symbol, for keys held while others are typed.
    bool keySymbol(xcb_keysym_t keysym, bool press) {
        const xcb_keycode_t key = keycode(keysym);
        if (key != 0)
            this->key(key, press);
        return key != 0;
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
    void send(std::uint8_t type, std::uint8_t detail) {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        pump();
    }

    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
};

} // namespace orbel::test
