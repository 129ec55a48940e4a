/*
 * Draws a growing ring at each click, on panels reused between clicks. show() takes a panel from
 * the idle pool or makes one, then moves it into the busy list with two timers: one redraws the
 * ring, the other calls finish(), which hides the panel and pools it while there is room. A panel
 * has one owner at a time; the timers reach it through a raw pointer.
 */
#include "ClickRipples.h"

#include "OverlayPanel.h"
#include "OverlayShapes.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orbel::presentation {

namespace {
constexpr double kRippleInset = 4;
constexpr double kRippleLine = 3;
constexpr double kStartScale = 0.35;
constexpr double kRippleFrameRate = 60;

double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}
} // namespace

class RipplePanel : public OverlayPanel {
public:
    RipplePanel() { resize(ClickRipples::kSide, ClickRipples::kSide); }

    void setRight(bool right) { m_right = right; }
    // 0 at the click, 1 when the ring has grown and faded out.
    void setProgress(double progress) {
        // Ticks can still come after kAnimationSeconds, as the panel stays busy until 0.5 s; the
        // clamp holds the final size.
        m_progress = std::clamp(progress, 0.0, 1.0);
        setMask(translucent() ? discRegion(ringBounds()) : ringRegion(ringBounds(), kRippleLine));
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_right ? overlayBlue() : overlayYellow();
        // Without a compositor the ring cannot fade; it only grows.
        const double opacity = translucent() ? 1 - easeOut(m_progress) : 1;
        painter.setOpacity(opacity);
        paintRing(painter, ringBounds(), colour, translucent() ? 0.25 : 0, 1, kRippleLine);
    }

private:
    QRectF ringBounds() const {
        // The full ring is 76 - 2 * 4 = 68 wide, so the side goes from 23.8 at progress 0 through
        // 56.95 at 0.5 (eased to 0.75) to 68 at 1.
        const double scale = kStartScale + (1 - kStartScale) * easeOut(m_progress);
        const QRectF full = QRectF(rect()).adjusted(kRippleInset, kRippleInset, -kRippleInset, -kRippleInset);
        const double side = full.width() * scale;
        return QRectF(full.center().x() - side / 2, full.center().y() - side / 2, side, side);
    }

    bool m_right = false;
    double m_progress = 0;
};

ClickRipples::ClickRipples() = default;
ClickRipples::~ClickRipples() = default;

void ClickRipples::show(const QPointF& at, bool right) {
    auto& scheduler = platform::service<platform::Scheduler>();
    std::unique_ptr<RipplePanel> panel;
    if (m_pool.empty()) {
        panel = std::make_unique<RipplePanel>();
        ++m_made;
    } else {
        panel = std::move(m_pool.back());
        m_pool.pop_back();
    }
    RipplePanel* shown = panel.get();
    platform::service<platform::OwnWindows>().setFrame(
        shown, QRectF(at.x() - kSide / 2.0, at.y() - kSide / 2.0, kSide, kSide));
    shown->setRight(right);
    // A reused panel still holds its last ripple's progress, so it is reset before it shows.
    shown->setProgress(0);
    shown->orderFront();
    const double startedAt = scheduler.uptime();
    Busy busy{std::move(panel), startedAt, {}, {}};
    // Progress comes from the clock, so a late tick skips ahead instead of slowing the ring.
    busy.frames = scheduler.every(platform::Duration(1 / kRippleFrameRate), [shown, startedAt] {
        shown->setProgress((platform::service<platform::Scheduler>().uptime() - startedAt) /
                           kAnimationSeconds);
    });
    busy.done = scheduler.after(platform::Duration(kBusySeconds), [this, shown] { finish(shown); });
    m_busy.push_back(std::move(busy));
}

void ClickRipples::finish(RipplePanel* panel) {
    const auto it =
        std::ranges::find_if(m_busy, [panel](const Busy& busy) { return busy.panel.get() == panel; });
    if (it == m_busy.end())
        return;
    // Held here so the panel outlives the frame timer, whose callback points to it.
    std::unique_ptr<RipplePanel> done = std::move(it->panel);
    // Erasing drops the handle whose callback runs now; the panel is already taken out.
    m_busy.erase(it);
    done->orderOut();
    if (m_pool.size() < kPoolLimit)
        m_pool.push_back(std::move(done));
}

} // namespace orbel::presentation
