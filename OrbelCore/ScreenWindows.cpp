/*
 * Lends full-screen windows to one user at a time from a list that only grows. A window is free
 * while its slot's `user` is null, taken once `take` writes the caller there, and free again after
 * `giveBack`. `m_holder` names the user whose windows are out, and both `prepare` and `take` check
 * it first. `prepare` makes a window ahead of its use without taking it or the screen.
 */
#include "ScreenWindows.h"

#include "FullScreenWindow.h"

#include "Platform/Services.h"

#include <algorithm>

namespace orbel {

ScreenWindow::ScreenWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName("screenWindow");
    // The tool's view covers it all: nothing of this window is ever painted by itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    platform::service<platform::OwnWindows>().configure(this, fullScreenWindowTraits());
}

ScreenWindows::~ScreenWindows() = default;

// Looks at free slots only: the one that last showed the display, else the first free one, else a
// new one. With free slots for displays A and B, asking for B gives the second and asking for C
// moves the first. The pointer holds until the next `push_back`; the window's own address does not
// change.
ScreenWindows::Slot* ScreenWindows::slotFor(const QString& displayId) {
    Slot* chosen = nullptr;
    for (Slot& slot : m_windows) {
        if (slot.user)
            continue;
        if (slot.lastDisplay == displayId)
            return &slot;
        if (!chosen)
            chosen = &slot;
    }
    if (!chosen) {
        m_windows.push_back(Slot{std::make_unique<ScreenWindow>(), QString(), nullptr});
        chosen = &m_windows.back();
    }
    return chosen;
}

void ScreenWindows::place(ScreenWindow& window, const QRectF& frame) {
    platform::service<platform::OwnWindows>().setFrame(&window, frame);
    window.resize(frame.size().toSize());
}

ScreenWindow* ScreenWindows::prepare(const QString& displayId, const QRectF& frame, const void* user) {
    if (!availableTo(user))
        return nullptr;
    const auto shown = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&](const Slot& slot) { return slot.lastDisplay == displayId; });
    // A window of this display that is already out gives null, not a second window.
    if (shown != m_windows.end())
        return shown->user ? nullptr : shown->window.get();
    // A display of its own: the windows of the other displays are kept for them.
    m_windows.push_back(Slot{std::make_unique<ScreenWindow>(), displayId, nullptr});
    Slot* slot = &m_windows.back();
    place(*slot->window, frame);
    makeBuffer(*slot->window);
    return slot->window.get();
}

ScreenWindow* ScreenWindows::take(const QString& displayId, const QRectF& frame, const void* user,
                                  const platform::WindowTraits& traits) {
    if (!availableTo(user))
        return nullptr;
    Slot* slot = slotFor(displayId);
    // `user` must not be null, or the slot would still count as free.
    slot->user = user;
    slot->lastDisplay = displayId;
    m_holder = user;
    // The traits differ only in what showing the window holds, so the native window stays.
    platform::service<platform::OwnWindows>().configure(slot->window.get(), traits);
    place(*slot->window, frame);
    return slot->window.get();
}

void ScreenWindows::giveBack(ScreenWindow* window, const void* user) {
    for (Slot& slot : m_windows) {
        if (slot.window.get() == window && slot.user == user && user) {
            platform::service<platform::OwnWindows>().orderOut(window);
            slot.user = nullptr;
        }
    }
    // A user with two windows out keeps the screen after returning the first; returning the last
    // frees it.
    const bool held = std::any_of(m_windows.begin(), m_windows.end(),
                                  [&](const Slot& slot) { return slot.user == m_holder; });
    if (!held)
        m_holder = nullptr;
}

} // namespace orbel
