#pragma once

#include "Platform/OwnWindows.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Services.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace orbel {

// Full-screen windows kept between uses, one per display: a window and its screen-sized buffers
// are made once and only shown and hidden afterwards, so showing one paints into memory that is
// already there. `Window` is a QWidget with `prepare(screenFrame)`, which makes it ready off
// screen, and `detach()`, which lets go of what it showed. Main thread only.
template <typename Window> class ScreenWindowPool {
public:
    ScreenWindowPool() = default;
    ScreenWindowPool(const ScreenWindowPool&) = delete;
    ScreenWindowPool& operator=(const ScreenWindowPool&) = delete;

    // A hidden, ready window for each of `displays` that has none yet, made ahead of the use
    // that needs it.
    void prepare(const std::vector<platform::CaptureDisplay>& displays) {
        for (const platform::CaptureDisplay& display : displays) {
            const bool ready = std::any_of(m_windows.begin(), m_windows.end(),
                                           [&](const Slot& slot) { return slot.lastDisplay == display.id; });
            if (ready)
                continue;
            m_windows.push_back(Slot{std::make_unique<Window>(), display.id, false});
            m_windows.back().window->prepare(display.frame);
        }
    }

    // A hidden window for the display: the one that last showed it when it is free, else another
    // free one, else a new one.
    Window* take(const QString& displayId) {
        Slot* chosen = nullptr;
        for (Slot& slot : m_windows) {
            if (slot.inUse)
                continue;
            if (slot.lastDisplay == displayId) {
                chosen = &slot;
                break;
            }
            if (!chosen)
                chosen = &slot;
        }
        if (!chosen) {
            m_windows.push_back(Slot{std::make_unique<Window>(), QString(), false});
            chosen = &m_windows.back();
        }
        chosen->inUse = true;
        chosen->lastDisplay = displayId;
        return chosen->window.get();
    }

    // Hides the window and keeps it for the next use.
    void giveBack(Window* window) {
        for (Slot& slot : m_windows) {
            if (slot.window.get() == window && slot.inUse) {
                platform::service<platform::OwnWindows>().orderOut(window);
                window->detach();
                slot.inUse = false;
            }
        }
    }

    std::size_t size() const { return m_windows.size(); }

private:
    struct Slot {
        std::unique_ptr<Window> window;
        QString lastDisplay;
        bool inUse = false;
    };
    std::vector<Slot> m_windows;
};

} // namespace orbel
