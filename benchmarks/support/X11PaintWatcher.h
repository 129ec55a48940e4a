#pragma once

#include "benchmarks/support/XTestKeyboard.h"

#include <xcb/xcb.h>

#include <QString>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace orbel::bench {

using Clock = std::chrono::steady_clock;

// A second client of the X server, as a user's keyboard and eyes: it types through XTest and
// watches one window from outside, when the server maps it and when its contents are drawn
// (DAMAGE). Its waits block, so the program that draws must run on another thread.
class X11PaintWatcher {
public:
    X11PaintWatcher();
    ~X11PaintWatcher();
    X11PaintWatcher(const X11PaintWatcher&) = delete;
    X11PaintWatcher& operator=(const X11PaintWatcher&) = delete;

    // Empty when connected and DAMAGE is there, else why not.
    const QString& problem() const { return m_problem; }

    // Watches `window` from now on, instead of any window before.
    void watch(xcb_window_t window);
    // The top-level client window whose WM_CLASS names `windowClass`, if one is mapped.
    std::optional<xcb_window_t> findClient(const QString& windowClass);
    // A mapped window that the window manager does not manage (a menu) whose WM_CLASS names
    // `windowClass`.
    std::optional<xcb_window_t> findPopup(const QString& windowClass);
    // The process that owns `window`, as its _NET_WM_PID says.
    std::optional<qint64> processOf(xcb_window_t window);

    // Presses the keys in order and releases them in reverse order: a chord such as
    // {Shift_L, Super_L, v}, or one key.
    void type(const std::vector<xcb_keysym_t>& chord);

    struct Shown {
        double mappedMs;
        double paintedMs;
    };
    // Waits until the window is mapped and then drawn all over; milliseconds since `since`.
    std::optional<Shown> awaitShown(Clock::time_point since, std::chrono::milliseconds timeout);
    // Waits for drawing into the window, of rectangles at least `minHeight` tall, that then
    // pauses for `quiet`: the time of its last such drawing in milliseconds since `since`.
    // Smaller drawing (a text field, a blinking cursor) neither counts nor prolongs the wait.
    std::optional<double> awaitPaintsSettled(Clock::time_point since, std::chrono::milliseconds quiet,
                                             std::chrono::milliseconds timeout, int minHeight = 0);
    bool awaitUnmapped(std::chrono::milliseconds timeout);
    // Forgets every event received so far.
    void drain();

private:
    enum class Kind { none, mapped, unmapped, damaged };
    struct Event {
        Kind kind = Kind::none;
        Clock::time_point at;
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Event> next(Clock::time_point deadline);
    bool hasClass(xcb_window_t window, const QString& windowClass);
    std::optional<xcb_atom_t> atom(std::string_view name);
    void sync();

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_damageEvent = 0;
    xcb_window_t m_window = 0;
    std::uint32_t m_damage = 0;
    int m_width = 0;
    int m_height = 0;
    XTestKeyboard m_keyboard;
    QString m_problem;
};

} // namespace orbel::bench
