/*
 * Shows a running recording through two separate windows, the frame and the control bar, both set
 * up through OwnWindows. show() creates and places them, and close(), which the destructor also
 * calls, takes them away. They are held by QPointer, so a window that Qt has already deleted reads
 * as null and is skipped. Positions are in y-up coordinates, where a rectangle's lower edge is its
 * smallest y.
 */
#include "RecordingHUD.h"

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"
#include "Platform/YUpRect.h"
#include "RecordingControls.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace orbel::vistrel {

namespace {
constexpr double kFrameOutset = 3;
constexpr double kFrameLine = 2;
constexpr double kFrameRadius = 3;
constexpr double kBarGap = 10;
constexpr double kBarMargin = 8;

// Only the line itself is a window (a shaped one), so no part of the frame lies over the area
// and the desktop needs no compositor to show what is inside it.
class RecordingFrame : public QWidget {
protected:
    // The mask has a fixed shape, so it is rebuilt on each resize. For a 100 by 50 window it cuts
    // out the inner 96 by 46 and leaves a band 2 wide.
    void resizeEvent(QResizeEvent*) override {
        const QRect outer = rect();
        const int line = static_cast<int>(kFrameLine);
        setMask(QRegion(outer).subtracted(QRegion(outer.adjusted(line, line, -line, -line))));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 59, 48), kFrameLine));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path; moving the path in by half the line keeps the whole stroke
        // inside the window and its mask.
        const double half = kFrameLine / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kFrameRadius,
                                kFrameRadius);
    }
};

// The one argument separates the two windows: the frame lets clicks through and has no shadow, the
// bar takes clicks and has one.
platform::WindowTraits hudTraits(bool takesClicks) {
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::screenSaver;
    traits.nonActivating = true;
    traits.clickThrough = !takesClicks;
    traits.allDesktops = true;
    traits.fullScreenAuxiliary = true;
    traits.skipTaskbar = true;
    traits.shadow = takesClicks;
    traits.transparentBackground = true;
    return traits;
}
} // namespace

RecordingHUD::RecordingHUD(QRectF region, QRectF visibleFrame, std::function<void()> stop,
                           std::function<void()> cancel)
    : m_region(region), m_visibleFrame(visibleFrame), m_stop(std::move(stop)), m_cancel(std::move(cancel)) {}

RecordingHUD::~RecordingHUD() {
    close();
}

QPointF RecordingHUD::controlBarOrigin(const QRectF& region, const QSizeF& size, const QRectF& visibleFrame) {
    using namespace platform;
    double x = midX(region) - size.width() / 2;
    // Take a bar 40 high and a visible frame from 0 to 900. A region from 200 to 500 gives 150,
    // below it. One from 20 to 320 would give -30, so the bar goes above, at 330. One from 20 to
    // 880 has no room there either, and the bar lands inside at 30.
    double y = minY(region) - size.height() - kBarGap;
    if (minY(visibleFrame) > y)
        y = maxY(region) + kBarGap;
    if (maxY(visibleFrame) < y + size.height())
        y = minY(region) + kBarGap;
    if (x <= minX(visibleFrame) + kBarMargin)
        x = minX(visibleFrame) + kBarMargin;
    x = std::min(x, maxX(visibleFrame) - size.width() - kBarMargin);
    return {x, y};
}

void RecordingHUD::show() {
    auto& windows = platform::service<platform::OwnWindows>();
    auto* frame = new RecordingFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    windows.configure(frame, hudTraits(false));
    windows.setFrame(frame, m_region.adjusted(-kFrameOutset, -kFrameOutset, kFrameOutset, kFrameOutset));
    windows.orderFrontWithoutActivating(frame);
    m_frameWindow = frame;

    auto* bar = new RecordingControls(m_stop, m_cancel);
    // A start time that came before the windows existed is passed on here.
    if (m_startedAt)
        bar->startClock(*m_startedAt);
    bar->setAttribute(Qt::WA_DeleteOnClose);
    windows.configure(bar, hudTraits(true));
    const QSizeF size = bar->sizeHint();
    windows.setFrame(bar, QRectF(controlBarOrigin(m_region, size, m_visibleFrame), size));
    windows.orderFrontWithoutActivating(bar);
    m_controls = bar;
}

void RecordingHUD::startClock(const QDateTime& startedAt) {
    m_startedAt = startedAt;
    // The bar window is always the controls made in show().
    if (auto* bar = static_cast<RecordingControls*>(m_controls.data()))
        bar->startClock(startedAt);
}

void RecordingHUD::close() {
    auto& windows = platform::service<platform::OwnWindows>();
    for (QPointer<QWidget>* window : {&m_frameWindow, &m_controls}) {
        if (*window) {
            // close() can run from a click on the bar's own button, so the window is hidden now
            // and deleted later; deleting it at once would destroy the button while it is still
            // emitting its signal.
            windows.orderOut(*window);
            (*window)->deleteLater();
        }
        *window = nullptr;
    }
}

} // namespace orbel::vistrel
