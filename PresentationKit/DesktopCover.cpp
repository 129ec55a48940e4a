#include "DesktopCover.h"

#include "OverlayPanel.h"

#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QPainter>

namespace orbel::presentation {

namespace {
// The screen's desktop picture once it has been read; until then, and where there is none, plain
// dark grey. Opaque, over the whole screen.
class CoverPanel : public OverlayPanel {
public:
    CoverPanel() : OverlayPanel(platform::WindowLevel::belowWindows) {}

    void setPicture(QImage picture) {
        m_picture = std::move(picture);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_picture.isNull()) {
            painter.fillRect(rect(), QColor::fromRgbF(0.12f, 0.12f, 0.12f));
            return;
        }
        // Laid out in the screen's pixels already: only the device's scale is left.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    }

private:
    QImage m_picture;
};
} // namespace

DesktopCover::DesktopCover() = default;
DesktopCover::~DesktopCover() {
    *m_alive = false;
}

void DesktopCover::start() {
    stop();
    auto& screens = platform::service<platform::Screens>();
    const std::uint64_t generation = ++m_generation;
    for (const platform::Screen& screen : screens.screens()) {
        auto panel = std::make_unique<CoverPanel>();
        platform::service<platform::OwnWindows>().setFrame(panel.get(), screen.frame);
        panel->orderFront();
        // A picture that arrives after the covers were taken down or rebuilt is dropped.
        platform::service<platform::Workspace>().desktopPicture(
            screen, [this, alive = m_alive, generation, cover = panel.get()](QImage picture) {
                if (*alive && generation == m_generation)
                    cover->setPicture(std::move(picture));
            });
        m_panels.push_back(std::move(panel));
    }
    m_observer = screens.observeChanges([this] {
        if (!m_panels.empty())
            start();
    });
}

void DesktopCover::stop() {
    ++m_generation;
    for (const auto& panel : m_panels)
        panel->orderOut();
    m_panels.clear();
    m_observer = {};
}

} // namespace orbel::presentation
