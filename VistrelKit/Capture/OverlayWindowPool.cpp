#include "OverlayWindowPool.h"

#include "OverlayWindow.h"

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::vistrel {

OverlayWindowPool::OverlayWindowPool() = default;
OverlayWindowPool::~OverlayWindowPool() = default;

void OverlayWindowPool::prepare(const std::vector<platform::CaptureDisplay>& displays) {
    for (const platform::CaptureDisplay& display : displays) {
        const bool ready = std::any_of(m_windows.begin(), m_windows.end(),
                                       [&](const Slot& slot) { return slot.lastDisplay == display.id; });
        if (ready)
            continue;
        m_windows.push_back(Slot{std::make_unique<OverlayWindow>(), display.id, false});
        m_windows.back().window->prepare(display.frame);
    }
}

OverlayWindow* OverlayWindowPool::take(const FrozenDisplay& display, OverlaySession& session) {
    Slot* chosen = nullptr;
    for (Slot& slot : m_windows) {
        if (slot.inUse)
            continue;
        if (slot.lastDisplay == display.displayId) {
            chosen = &slot;
            break;
        }
        if (!chosen)
            chosen = &slot;
    }
    if (!chosen) {
        m_windows.push_back(Slot{std::make_unique<OverlayWindow>(), QString(), false});
        chosen = &m_windows.back();
    }
    chosen->inUse = true;
    chosen->lastDisplay = display.displayId;
    chosen->window->attach(display, session);
    return chosen->window.get();
}

void OverlayWindowPool::giveBack(OverlayWindow* window) {
    for (Slot& slot : m_windows) {
        if (slot.window.get() == window && slot.inUse) {
            platform::service<platform::OwnWindows>().orderOut(window);
            window->detach();
            slot.inUse = false;
        }
    }
}

} // namespace orbel::vistrel
