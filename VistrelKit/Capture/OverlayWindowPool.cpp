#include "OverlayWindowPool.h"

#include "OverlayWindow.h"

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

namespace orbel::vistrel {

OverlayWindowPool::OverlayWindowPool() = default;
OverlayWindowPool::~OverlayWindowPool() = default;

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
