#include "OrbelToast.h"

#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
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

struct ToastState {
    // One window for the whole process, made at the first toast.
    QPointer<QWidget> panel;
    QPointer<QWidget> content;
    platform::Handle hideWork;
    // Counts toasts, so that a fade-out can tell whether a newer toast has taken the window.
    std::uint64_t generation = 0;
};

ToastState& toastState() {
    static ToastState toast;
    return toast;
}

std::optional<platform::Screen> targetScreen() {
    const auto& screens = platform::service<platform::Screens>();
    if (auto screen = screens.screenUnderPointer())
        return screen;
    if (auto screen = screens.mainScreen())
        return screen;
    const auto all = screens.screens();
    if (all.empty())
        return std::nullopt;
    return all.front();
}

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
    const auto screen = targetScreen();
    if (!screen)
        return;

    auto* content = new ToastContent(message, symbol, swatch);
    const QSize fitting = content->sizeHint();
    const double width = std::clamp<double>(fitting.width(), kMinWidth, kMaxWidth);
    const double height = fitting.height();
    const QRectF& visible = screen->visibleFrame;
    const QRectF frame(visible.center().x() - width / 2, visible.y() + kBottomOffset, width, height);

    auto& toast = toastState();
    if (!toast.panel)
        toast.panel = makePanel();
    QWidget* panel = toast.panel;
    delete toast.content;
    toast.content = content;
    panel->layout()->addWidget(content);

    auto& windows = platform::service<platform::OwnWindows>();
    windows.setFrame(panel, frame);
    windows.setOpacity(panel, 0);
    windows.orderFrontWithoutActivating(panel);
    windows.animateOpacity(panel, 1, kFadeIn);

    toast.hideWork.release();
    const std::uint64_t generation = ++toast.generation;
    toast.hideWork =
        platform::service<platform::Scheduler>().after(platform::Duration(duration), [generation] {
            auto& current = toastState();
            if (!current.panel || current.generation != generation)
                return;
            QPointer<QWidget> fading = current.panel;
            platform::service<platform::OwnWindows>().animateOpacity(
                fading, 0, kFadeOut, [fading, generation] {
                    // A toast shown while this one faded out owns the window now: leave it on screen.
                    if (fading && toastState().generation == generation)
                        platform::service<platform::OwnWindows>().orderOut(fading);
                });
        });
}

void OrbelToast::resetProcessState() {
    auto& toast = toastState();
    toast.hideWork.release();
    delete toast.panel;
    toast = ToastState();
}

} // namespace orbel
