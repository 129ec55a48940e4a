#pragma once

#include "Platform/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orbel::presentation {

class OverlayPanel;

// Hides the desktop's icons: one panel per screen, above the desktop and below every window,
// showing the screen's desktop picture (plain dark grey where there is none), rebuilt when
// screens come or go.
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
    // Which set of covers a picture being read is for.
    std::uint64_t m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::presentation
