#pragma once

#include "benchmarks/support/XTestKeyboard.h"

#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <vector>

namespace orbel::bench {

using Clock = std::chrono::steady_clock;

// A user pressing a program's global shortcut from the moment the program is started, seen from
// a connection of its own: the chord is typed through XTest into a window of the probe's, again
// and again while that window still receives it (the program has not grabbed it yet); then the
// window the program shows for it is watched being mapped and drawn (DAMAGE).
class HotKeyProbe {
public:
    HotKeyProbe();
    ~HotKeyProbe();
    HotKeyProbe(const HotKeyProbe&) = delete;
    HotKeyProbe& operator=(const HotKeyProbe&) = delete;

    // Empty when connected with XTest and DAMAGE, else why not.
    const QString& problem() const { return m_problem; }

    struct Answer {
        // Milliseconds since the start: the chord was last typed and taken by the program, its
        // window was mapped, and drawing of at least `minHeight` rows in it stopped for `quiet`.
        double takenMs = 0;
        double mappedMs = 0;
        double drawnMs = 0;
    };
    // Types `chord` ({Shift_L, Super_L, v}) until the process `pid` answers it with a window.
    std::optional<Answer> answer(qint64 pid, const std::vector<xcb_keysym_t>& chord, Clock::time_point since,
                                 std::chrono::milliseconds timeout, std::chrono::milliseconds quiet,
                                 int minHeight);

private:
    void sync();
    // `window` or the first of its descendants that belongs to `pid` (a window manager's frame
    // holds the program's window).
    std::optional<xcb_window_t> windowOf(xcb_window_t window, qint64 pid, int depth = 3);
    std::optional<double> lastDrawing(xcb_window_t window, Clock::time_point since,
                                      Clock::time_point deadline, std::chrono::milliseconds quiet,
                                      int minHeight);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_focus = 0;
    xcb_atom_t m_pidAtom = 0;
    std::uint8_t m_damageEvent = 0;
    XTestKeyboard m_keyboard;
    QString m_problem;
};

} // namespace orbel::bench
