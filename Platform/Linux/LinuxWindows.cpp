#include "LinuxWindows.h"

#include "X11Connection.h"

#include <algorithm>

namespace orbel::platform::linuxbackend {

LinuxWindows::LinuxWindows(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

bool LinuxWindows::available() const {
    if (X11Connection::get())
        return true;
    if (!m_reported) {
        m_reported = true;
        m_log->info(kProductCategory, "janelas de outros aplicativos só podem ser lidas numa sessão X11");
    }
    return false;
}

std::optional<qint64> LinuxWindows::frontmostApplicationPid() const {
    if (!available())
        return std::nullopt;
    X11Connection* x11 = X11Connection::get();
    const auto window = x11->activeWindow();
    if (!window)
        return std::nullopt;
    return x11->windowPid(*window);
}

std::optional<bool> LinuxWindows::isFullScreen(qint64 pid, AppWindowRole role) const {
    if (!available())
        return std::nullopt;
    X11Connection* x11 = X11Connection::get();
    std::optional<xcb_window_t> window;
    if (role == AppWindowRole::focused) {
        const auto active = x11->activeWindow();
        if (active && x11->windowPid(*active) == pid)
            window = active;
    } else {
        // The application's topmost window.
        const auto stacking = x11->clientStacking();
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            if (x11->windowPid(*it) == pid) {
                window = *it;
                break;
            }
        }
    }
    if (!window)
        return std::nullopt;
    const auto states = x11->windowStates(*window);
    return std::find(states.begin(), states.end(), x11->ewmh()->_NET_WM_STATE_FULLSCREEN) != states.end();
}

bool LinuxWindows::processHasWindow(qint64 pid) const {
    if (!available())
        return false;
    X11Connection* x11 = X11Connection::get();
    const auto stacking = x11->clientStacking();
    return std::any_of(stacking.begin(), stacking.end(),
                       [&](xcb_window_t window) { return x11->windowPid(window) == pid; });
}

} // namespace orbel::platform::linuxbackend
