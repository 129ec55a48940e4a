/*
 * Draws a capture's thumbnail as a rounded button that repaints when the thumbnail or the hover
 * state changes. One rounded path is both the button's hit shape and the clip for the picture, so
 * the two share their corners. The rim is drawn last, over the picture or the placeholder.
 */
#include "VaralThumb.h"

#include "OrbelCore/Theme.h"
#include "VistrelKit/Editor/CaptureItem.h"

#include <QPainter>
#include <QPainterPath>

namespace orbel::vistrel {

namespace {
constexpr qreal kCornerRadius = 5;
constexpr qreal kPlaceholderOpacity = 0.08;
constexpr qreal kRimOpacity = 0.15;
constexpr qreal kHoveredRimOpacity = 0.5;
} // namespace

// The item must not be null: painting and item() dereference it.
VaralThumb::VaralThumb(std::shared_ptr<CaptureItem> item, std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_item(std::move(item)) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Abrir no editor"));
    connect(m_item.get(), &CaptureItem::thumbnailChanged, this, qOverload<>(&QWidget::update));
    connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
}

QPainterPath VaralThumb::hitShape() const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    return shape;
}

void VaralThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = hitShape();
    painter.setClipPath(shape);
    if (const std::optional<QImage>& thumbnail = m_item->thumbnail()) {
        // Scaled to fill: the thumbnail's middle, cut to the frame's proportions.
        const QSizeF frame = size();
        const QSizeF source = thumbnail->size();
        // The larger ratio covers the frame on both axes: a 440 × 640 picture in a 44 × 32 frame
        // gives max(0.1, 0.05) = 0.1, so 440 × 320 of it is shown and the cut starts at y = 160.
        const qreal scale = std::max(frame.width() / source.width(), frame.height() / source.height());
        const QSizeF shown = frame / scale;
        const QRectF cut((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2,
                         shown.width(), shown.height());
        painter.drawImage(QRectF(rect()), *thumbnail, cut);
    } else {
        painter.fillPath(shape, theme::primary(kPlaceholderOpacity));
    }
    painter.setClipping(false);
    painter.setPen(QPen(theme::primary(isHovering() ? kHoveredRimOpacity : kRimOpacity), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, the stroke stays inside the widget; the radius shrinks by the
    // same half to follow the corner.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5,
                            kCornerRadius - 0.5);
}

} // namespace orbel::vistrel
