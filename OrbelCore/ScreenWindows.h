#pragma once

#include "Platform/OwnWindows.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <vector>

namespace orbel {

// The full-screen window of one display that every tool showing over a frozen screen draws in
// (the capture overlay, the colour sampler): each tool's view is a child filling it, so the
// window and its screen-sized buffer exist once for the program, not once per tool.
class ScreenWindow : public QWidget {
public:
    ScreenWindow();
};

// The program's full-screen windows, one per display, made once and only shown and hidden
// afterwards. One tool holds the screen at a time: while its windows are out, another tool's
// request is refused, and the first keeps the screen until it gives them back. Main thread only.
class ScreenWindows {
public:
    ScreenWindows() = default;
    ~ScreenWindows();
    ScreenWindows(const ScreenWindows&) = delete;
    ScreenWindows& operator=(const ScreenWindows&) = delete;

    // The window for the display, sized to it, with its native window and buffer made now: the
    // one that last showed it, else a free one, else a new one. None while the screen is held by
    // another user.
    ScreenWindow* prepare(const QString& displayId, const QRectF& frame, const void* user);
    // Whether `user` may show over the screen: nobody else holds it.
    bool availableTo(const void* user) const { return !m_holder || m_holder == user; }
    // A hidden window placed over the display, made ready for `user` with `traits`; `user`
    // holds the screen until it has given back every window it took. None while another holds it.
    ScreenWindow* take(const QString& displayId, const QRectF& frame, const void* user,
                       const platform::WindowTraits& traits);
    // Hides the window and keeps it for the next use.
    void giveBack(ScreenWindow* window, const void* user);

    std::size_t size() const { return m_windows.size(); }
    const void* holder() const { return m_holder; }

private:
    struct Slot {
        std::unique_ptr<ScreenWindow> window;
        QString lastDisplay;
        const void* user = nullptr;
    };
    Slot* slotFor(const QString& displayId);
    void place(ScreenWindow& window, const QRectF& frame);

    std::vector<Slot> m_windows;
    const void* m_holder = nullptr;
};

} // namespace orbel
