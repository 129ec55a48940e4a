#include "DesktopCover.h"

#include "OverlayPanel.h"

#include "Platform/Screens.h"
#include "Platform/Services.h"

#include <QPainter>

namespace orbel::presentation {

namespace {
// Plain dark grey, opaque, over the whole screen.
class CoverPanel : public OverlayPanel {
public:
    CoverPanel() : OverlayPanel(platform::WindowLevel::belowWindows) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    }
};
} // namespace

DesktopCover::DesktopCover() = default;
DesktopCover::~DesktopCover() = default;

void DesktopCover::start() {
    stop();
    auto& screens = platform::service<platform::Screens>();
    for (const platform::Screen& screen : screens.screens()) {
        auto panel = std::make_unique<CoverPanel>();
        platform::service<platform::OwnWindows>().setFrame(panel.get(), screen.frame);
        panel->orderFront();
        m_panels.push_back(std::move(panel));
    }
    m_observer = screens.observeChanges([this] {
        if (!m_panels.empty())
            start();
    });
}

void DesktopCover::stop() {
    for (const auto& panel : m_panels)
        panel->orderOut();
    m_panels.clear();
    m_observer = {};
}

} // namespace orbel::presentation
