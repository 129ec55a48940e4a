#pragma once

#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>

namespace orbel::bench {

using Clock = std::chrono::steady_clock;

// trayer, the tray host of a desktop without a panel of its own, run for a benchmark and ended
// with it; and, seen from a connection of its own, when a program's icon shows in it.
class TrayHost {
public:
    TrayHost();
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    static bool installed();
    // Starts trayer and waits until it holds the tray's selection: empty, else what went wrong.
    QString start();
    // Forgets what happened so far: call it before starting what shows the icon.
    void drain();
    // Waits until an icon of the process `pid` is mapped inside the tray: milliseconds since
    // `since`.
    std::optional<double> awaitIcon(qint64 pid, Clock::time_point since, std::chrono::milliseconds timeout);

private:
    // Whether `window` lies inside a window of trayer's.
    bool insideTray(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    // Whether a window of trayer's is mapped at the top of the tree (or in its frame).
    bool trayShows();

    QProcess m_tray;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

} // namespace orbel::bench
