#include "PanelLinkButton.h"

#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace orbel {

namespace {

constexpr qreal kHorizontalPadding = 6;
constexpr qreal kVerticalPadding = 3;
constexpr qreal kSpacing = 3;
constexpr qreal kFontSize = 11;
constexpr qreal kHoverOpacity = 0.1;

QFont linkFont() {
    return theme::systemFont(kFontSize, QFont::Medium);
}

} // namespace

PanelLinkButton::PanelLinkButton(const QString& title, const std::optional<QString>& symbol,
                                 std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_title(title), m_symbol(symbol) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

QBrush PanelLinkButton::background() const {
    return isHovering() ? theme::primary(kHoverOpacity) : QBrush(Qt::transparent);
}

QColor PanelLinkButton::foreground() const {
    return isHovering() ? theme::primary() : theme::secondary();
}

QSize PanelLinkButton::sizeHint() const {
    const QFontMetricsF metrics(linkFont());
    qreal width = kHorizontalPadding + metrics.horizontalAdvance(m_title) + kHorizontalPadding;
    if (hasSymbol())
        width += kFontSize + kSpacing;
    const qreal height = kVerticalPadding + std::max<qreal>(metrics.height(), kFontSize) + kVerticalPadding;
    return QSize(qCeil(width), qCeil(height));
}

QPainterPath PanelLinkButton::hitShape() const {
    return theme::capsule(QRectF(rect()));
}

void PanelLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (isHovering())
        painter.fillPath(theme::capsule(bounds), background());

    const QColor color = foreground();
    qreal x = kHorizontalPadding;
    if (hasSymbol()) {
        theme::paintSymbol(painter, *m_symbol, QPointF(x + kFontSize / 2, bounds.center().y()), kFontSize,
                           color);
        x += kFontSize + kSpacing;
    }
    painter.setFont(linkFont());
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title);
}

} // namespace orbel
