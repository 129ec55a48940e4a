/*
 * Shows one message at a time in a single reused window. Each call builds new content, sizes and
 * places the window on the screen under the mouse, fades it in and schedules the fade-out. Each
 * call also raises a generation number; the scheduled fade-out and its completion compare their
 * own copy with it, so those left over from an earlier toast do nothing.
 */
#include "OrbelToast.h"

#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/YUpRect.h"
#include "ScreenUnderMouse.h"
#include "ToastContent.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbel {

namespace {

constexpr double kMinWidth = 160;
constexpr double kMaxWidth = 520;
constexpr double kBottomOffset = 90;
constexpr double kFadeIn = 0.15;
constexpr double kFadeOut = 0.25;

// The window has no parent, so its owner must delete it. The traits are set once, since later
// toasts reuse it.
QWidget* makePanel() {
    auto* panel = new QWidget(nullptr, Qt::Window);
    panel->setObjectName("orbelToast");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::statusBar;
    traits.nonActivating = true;
    traits.clickThrough = true;
    traits.allDesktops = true;
    traits.fullScreenAuxiliary = true;
    traits.skipTaskbar = true;
    traits.shadow = true;
    traits.transparentBackground = true;
    platform::service<platform::OwnWindows>().configure(panel, traits);
    return panel;
}

} // namespace

void OrbelToast::show(const QString& message, const QString& symbol, const std::optional<QColor>& swatch,
                      double duration) {
    // With no screen at all there is nowhere to show anything.
    const auto screen = screenUnderMouse();
    if (!screen)
        return;

    auto* content = new ToastContent(message, symbol, swatch);
    const QSize fitting = content->sizeHint();
    const double width = std::clamp<double>(fitting.width(), kMinWidth, kMaxWidth);
    const double height = fitting.height();
    const QRectF& visible = screen->visibleFrame;
    // minY is the bottom edge, as y grows upwards here. A hint 700 wide is clamped to 520; with
    // midX 720 and minY 0 the frame starts at x 460, y 90.
    const QRectF frame(platform::midX(visible) - width / 2, platform::minY(visible) + kBottomOffset, width,
                       height);

    if (!m_panel)
        m_panel = makePanel();
    QWidget* panel = m_panel;
    // Deleting the old content also takes it out of the layout, so the new one is alone there.
    delete m_content;
    m_content = content;
    panel->layout()->addWidget(content);

    auto& windows = platform::service<platform::OwnWindows>();
    windows.setFrame(panel, frame);
    // Opacity drops to zero before the window comes forward, or the toast would flash before
    // fading in.
    windows.setOpacity(panel, 0);
    windows.orderFrontWithoutActivating(panel);
    windows.animateOpacity(panel, 1, kFadeIn);

    m_hideWork.release();
    const std::uint64_t generation = ++m_generation;
    m_hideWork = platform::service<platform::Scheduler>().after(platform::Duration(duration),
                                                                [this, generation] { fadeOut(generation); });
}

void OrbelToast::fadeOut(std::uint64_t generation) {
    if (!m_panel || m_generation != generation)
        return;
    QPointer<QWidget> fading = m_panel;
    // The completion may run after this object is gone, so it tests the lifetime before it reads
    // m_generation.
    platform::service<platform::OwnWindows>().animateOpacity(
        fading, 0, kFadeOut, [this, lifetime = std::weak_ptr<int>(m_lifetime), fading, generation] {
            // A toast shown while this one faded out owns the window now: leave it on screen.
            if (!lifetime.expired() && fading && m_generation == generation)
                platform::service<platform::OwnWindows>().orderOut(fading);
        });
}

OrbelToast::~OrbelToast() {
    m_hideWork.release();
    delete m_panel;
}

} // namespace orbel
