#pragma once

#include "Platform/ScreenCapture.h"

#include <QString>

#include <memory>
#include <vector>

namespace orbel::vistrel {

class OverlaySession;
class OverlayWindow;
struct FrozenDisplay;

// The overlay windows, kept between captures: a window and its screen-sized buffers are made
// once per display and only shown and hidden afterwards, so a capture paints into memory that is
// already there. Main thread only.
class OverlayWindowPool {
public:
    OverlayWindowPool();
    ~OverlayWindowPool();
    OverlayWindowPool(const OverlayWindowPool&) = delete;
    OverlayWindowPool& operator=(const OverlayWindowPool&) = delete;

    // A hidden, ready window for each of `displays` that has none yet, made ahead of the
    // capture that needs it.
    void prepare(const std::vector<platform::CaptureDisplay>& displays);
    // A hidden window showing `display` for `session`: the one that last showed that display
    // when it is free, else another free one, else a new one.
    OverlayWindow* take(const FrozenDisplay& display, OverlaySession& session);
    // Hides the window and keeps it for the next capture.
    void giveBack(OverlayWindow* window);

    std::size_t size() const { return m_windows.size(); }

private:
    struct Slot {
        std::unique_ptr<OverlayWindow> window;
        QString lastDisplay;
        bool inUse = false;
    };
    std::vector<Slot> m_windows;
};

} // namespace orbel::vistrel
