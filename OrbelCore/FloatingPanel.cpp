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
    painter.setRenderHint(QPainter::Antialiasing);
    QColor backdrop = palette().color(QPalette::Window);
    backdrop.setAlphaF(kBackdropOpacity);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kCornerRadius), backdrop);
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    // Clip to the rounded shape where no compositor gives translucency.
    const QPainterPath shape = theme::roundedRect(QRectF(rect()), kCornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

} // namespace orbel
