#pragma once

#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <optional>
#include <vector>

namespace orbel::platform::linuxbackend {

// Qt's own connection to the X server with the EWMH atoms interned once. Absent when the
// program does not run on X11 (offscreen, Wayland).
class X11Connection {
public:
    // Nullptr when there is no X11 display.
    static X11Connection* get();
    // The raw connection, or nullptr without an X11 display.
    static xcb_connection_t* current() {
        X11Connection* x11 = get();
        return x11 ? x11->connection() : nullptr;
    }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_ewmh_connection_t* ewmh() { return &m_ewmh; }
    xcb_window_t root() const { return m_root; }
    int screenNumber() const { return m_screenNumber; }

    std::optional<xcb_window_t> activeWindow();
    std::optional<qint64> windowPid(xcb_window_t window);
    // The running window manager's own name ("Openbox"); empty when none says.
    QString windowManagerName();
    std::vector<xcb_atom_t> windowStates(xcb_window_t window);
    // Client windows, bottom to top.
    std::vector<xcb_window_t> clientStacking();
    // The children of the root, managed or not, bottom to top.
    std::vector<xcb_window_t> rootStacking();
    bool isMapped(xcb_window_t window);
    // The child of the root that holds `window`: its window manager's frame, or the window itself.
    xcb_window_t topLevelOf(xcb_window_t window);
    // Restacks a window of ours that the window manager does not manage just below `sibling`,
    // a child of the root.
    void stackBelow(xcb_window_t window, xcb_window_t sibling);

    // Adds or removes two states of a window, by property while it is unmapped (the window
    // manager reads it when mapping) and by request to the window manager once it is mapped.
    void changeStates(xcb_window_t window, bool add, xcb_atom_t first, xcb_atom_t second);
    void setAllDesktops(xcb_window_t window);
    // Maps windows of ours again that were unmapped for a moment, each back where it lay in
    // `stackingBefore` (clientStacking() before they were unmapped) and without the focus: a
    // window manager takes a mapped window for a new one, puts it on top and focuses it.
    void mapAgainInPlace(const std::vector<xcb_window_t>& windows, const std::vector<xcb_window_t>& stackingBefore);
    // Asks the window manager to move a managed window to the desktop the user is on.
    void moveToCurrentDesktop(xcb_window_t window);
    // Sends every key to `window` until released, without changing the input focus. Fails while
    // the window is not viewable yet or another client holds the keyboard.
    bool grabKeyboard(xcb_window_t window);
    void ungrabKeyboard();
    // Sends every pointer event to `window` until released; events over our own windows still
    // reach them. Fails like the keyboard's grab.
    bool grabPointer(xcb_window_t window);
    void ungrabPointer();

private:
    X11Connection(xcb_connection_t* connection, int screenNumber);

    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    xcb_window_t m_root = 0;
    int m_screenNumber = 0;
};

} // namespace orbel::platform::linuxbackend
