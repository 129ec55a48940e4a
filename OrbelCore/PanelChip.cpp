#include "PanelChip.h"

#include <QPainter>
#include <QtMath>

namespace orbel {

namespace {

constexpr qreal kHorizontalPadding = 9;
constexpr qreal kVerticalPadding = 5;
constexpr qreal kSpacing = 4;
constexpr qreal kSymbolFontSize = 10;
constexpr qreal kTitleFontSize = 11;
constexpr qreal kOffOpacity = 0.07;
constexpr qreal kOffHoverOpacity = 0.13;

QFont titleFont() {
    return theme::systemFont(kTitleFontSize, QFont::Medium);
}

} // namespace

PanelChip::PanelChip(const QString& title, const std::optional<QString>& symbol, bool isOn, const Tint& tint,
                     std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_title(title), m_symbol(symbol), m_isOn(isOn), m_tint(tint) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void PanelChip::setOn(bool isOn) {
    if (m_isOn == isOn)
        return;
    m_isOn = isOn;
    update();
}

QBrush PanelChip::background() const {
    if (m_isOn)
        return theme::tintGradient(m_tint, QRectF(rect()));
    return theme::primary(isHovering() ? kOffHoverOpacity : kOffOpacity);
}

QSize PanelChip::sizeHint() const {
    const QFontMetricsF metrics(titleFont());
    qreal width = kHorizontalPadding + metrics.horizontalAdvance(m_title) + kHorizontalPadding;
    if (hasSymbol())
        width += kSymbolFontSize + kSpacing;
    const qreal height =
        kVerticalPadding + std::max<qreal>(metrics.height(), kSymbolFontSize) + kVerticalPadding;
    return QSize(qCeil(width), qCeil(height));
}

QPainterPath PanelChip::hitShape() const {
    return theme::capsule(QRectF(rect()));
}

void PanelChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(theme::capsule(bounds), background());

    const QColor foreground = m_isOn ? theme::white() : theme::primary();
    qreal x = kHorizontalPadding;
    if (hasSymbol()) {
        theme::paintSymbol(painter, *m_symbol, QPointF(x + kSymbolFontSize / 2, bounds.center().y()),
                           kSymbolFontSize, foreground);
        x += kSymbolFontSize + kSpacing;
    }
    painter.setFont(titleFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title);
}

} // namespace orbel
