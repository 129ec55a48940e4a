#pragma once

#include "Platform/Handle.h"

#include <memory>
#include <vector>

namespace orbel::presentation {

class OverlayPanel;

// Hides the desktop's icons: one plain dark panel per screen, above the desktop and below every
// window, rebuilt when screens come or go.
class DesktopCover {
public:
    DesktopCover();
    ~DesktopCover();

    // Covers every screen, rebuilding the covers if they exist.
    void start();
    void stop();
    bool isOn() const { return !m_panels.empty(); }
    const std::vector<std::unique_ptr<OverlayPanel>>& panels() const { return m_panels; }

private:
    std::vector<std::unique_ptr<OverlayPanel>> m_panels;
    platform::Handle m_observer;
};

} // namespace orbel::presentation
