#pragma once

#include "Handle.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace orbel::platform {

// Which window of an application a question is about.
enum class AppWindowRole { focused, main };

// A window of another application, by the system's number for it. The number may be given to
// a new window once this one is gone.
using WindowId = quint64;

// Windows of the other applications on the desktop.
class Windows {
public:
    virtual ~Windows() = default;

    // The process of the application the user is working in; nullopt when there is none.
    virtual std::optional<qint64> frontmostApplicationPid() const = 0;
    // Whether that window of the application fills the screen in full-screen mode; nullopt
    // when the application has no such window, does not answer in time, or may not be asked.
    virtual std::optional<bool> isFullScreen(qint64 pid, AppWindowRole role) const = 0;

    // Placing windows. Frames are the whole window with what the window manager draws around
    // it, in the top-left space (origin at the primary screen's top-left corner, y down).

    // The window the application (the frontmost one for nullopt) has the focus in, else its
    // frontmost window; none when it has no window.
    virtual std::optional<WindowId> focusedWindow(std::optional<qint64> pid) const = 0;
    // The frontmost window that holds the point.
    virtual std::optional<WindowId> windowAt(const QPointF& point) const = 0;
    virtual std::optional<QRectF> windowFrame(WindowId window) const = 0;
    // The steps the window's size goes in (a terminal's character cell, as the window asks the
    // window manager); 1 × 1 for a window that takes any size.
    virtual QSizeF sizeSteps(WindowId window) const = 0;
    // Moves and sizes the window, taking it out of the maximised state first (placed once the
    // window manager has let it go). It may settle on another size (size steps, minimum sizes):
    // windowFrame tells what it took.
    virtual void setWindowFrame(WindowId window, const QRectF& frame) = 0;
    virtual void setWindowPosition(WindowId window, const QPointF& origin) = 0;
    // Whether the window manager keeps the window maximised (both ways).
    virtual bool isMaximized(WindowId window) const = 0;
    // Maximises it again, as the window manager does; the frame it has now is the one the
    // window manager gives back when the window is let go.
    virtual void maximize(WindowId window) = 0;
    // Lets a maximised window go, as the window manager does, and once it has, runs `done` on the
    // main thread with the frame it gave the window back: the window's own place and size from
    // before it was maximised. None (at once) for a window that was not maximised, or once it is
    // gone.
    virtual void unmaximize(WindowId window, std::function<void(std::optional<QRectF>)> done) = 0;
    virtual void setWindowSize(WindowId window, const QSizeF& size) = 0;
    // Brings the window to the front and gives it the focus, which activates its application.
    virtual void raiseWindow(WindowId window) = 0;
    // Runs on the main thread for each window that goes away, so that whoever keeps its number
    // can forget it before the number comes back for another window.
    virtual Handle observeWindowsClosed(std::function<void(WindowId)> onClosed) = 0;
};

} // namespace orbel::platform
