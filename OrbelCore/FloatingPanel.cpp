#include "FloatingPanel.h"

#include "Theme.h"

#include "Platform/Services.h"

#include <QPainter>

namespace orbel {

namespace {
constexpr qreal kBackdropOpacity = 0.97;
} // namespace

platform::WindowTraits FloatingPanel::panelTraits() {
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::popUpMenu;
    traits.nonActivating = true;
    traits.keysWithoutActivating = true;
    traits.allDesktops = true;
    traits.skipTaskbar = true;
    traits.shadow = true;
    traits.transparentBackground = true;
    return traits;
}

FloatingPanel::FloatingPanel(const platform::WindowTraits& traits, QWidget* parent) : QWidget(parent) {
    platform::service<platform::OwnWindows>().configure(this, traits);
}

void FloatingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // From the appearance, as the kits' text colours are, so the text always stands out on it.
    QColor backdrop = theme::isDarkAppearance() ? QColor(40, 40, 42) : QColor(246, 246, 246);
    backdrop.setAlphaF(kBackdropOpacity);
    // Drawn under every change of the panel's content, so copied from a picture.
    theme::paintCached(painter, QPoint(), size(), "floatingpanel:" + backdrop.name(QColor::HexArgb),
                       [this, backdrop](QPainter& drawing) {
                           drawing.fillPath(theme::roundedRect(QRectF(rect()), kCornerRadius), backdrop);
                       });
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    // Clip to the rounded shape where no compositor gives translucency.
    setMask(theme::roundedMask(rect(), kCornerRadius));
    QWidget::resizeEvent(event);
}

} // namespace orbel
