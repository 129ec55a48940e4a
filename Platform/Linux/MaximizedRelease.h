#pragma once

#include "X11EventStream.h"

#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>

namespace orbel::platform::linuxbackend {

// Takes another application's window out of the maximised state and tells, from the event loop,
// once the window manager has let it go: the maximised state gone and the window given another
// size. A manager may drop the state before it resizes (openbox does), so the state alone does
// not say that the window has its own frame back. Nothing waits here; the main thread goes on.
class MaximizedRelease {
public:
    explicit MaximizedRelease(xcb_window_t window);

    // Watches the window and asks the window manager to let it go. `onDone` runs once, from the
    // event loop (this may be ended in it): when the window is let go and resized; a moment after
    // the state went, for a manager that gives the window back the maximised size; when the window
    // goes away; or when the manager does not let it go at all.
    void start(std::function<void()> onDone);

private:
    bool watch(xcb_connection_t* connection);
    void noteEvent(const xcb_generic_event_t& event);
    void settle();
    bool stateGone();
    void finish();

    xcb_window_t m_window;
    std::function<void()> m_onDone;
    X11EventStream m_stream;
    QTimer m_sameSize;
    QTimer m_deadline;
    xcb_atom_t m_stateAtom = XCB_ATOM_NONE;
    xcb_atom_t m_vertical = XCB_ATOM_NONE;
    xcb_atom_t m_horizontal = XCB_ATOM_NONE;
    QSize m_maximizedSize;
    bool m_stateChanged = false;
    // The maximised state is gone.
    bool m_letGo = false;
    bool m_resized = false;
    bool m_gone = false;
    bool m_finished = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::platform::linuxbackend
