/*
 * Draws a capsule chip from its on state, the hover state and the tint. Measuring, cutting and
 * painting use the same paddings, font and symbol width, so a chip at its hinted size shows its
 * title whole and a narrower one cuts it. The chip hands its action to the base class and does not
 * flip its own state: that changes through setOn.
 */
#include "PanelChip.h"

#include "Platform/TextBounds.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace orbel {

namespace {

constexpr qreal kChipHorizontalPadding = 9;
constexpr qreal kChipVerticalPadding = 5;
constexpr qreal kChipSpacing = 4;
constexpr qreal kChipSymbolFontSize = 10;
constexpr qreal kChipTitleFontSize = 11;
constexpr qreal kChipOffOpacity = 0.07;
constexpr qreal kChipOffHoverOpacity = 0.13;

QFont chipTitleFont() {
    return theme::systemFont(kChipTitleFontSize, QFont::Medium);
}

} // namespace

PanelChip::PanelChip(const QString& title, const std::optional<QString>& symbol, bool isOn, const Tint& tint,
                     std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_title(platform::boundedText(title)), m_symbol(symbol),
      m_isOn(isOn), m_tint(tint) {
    // Fixed both ways, so a layout keeps the chip at its hint instead of stretching the capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_title);
}

// Changes the look without running the action.
void PanelChip::setOn(bool isOn) {
    if (m_isOn == isOn)
        return;
    m_isOn = isOn;
    update();
}

// Hovering matters only while the chip is off; an on chip keeps its gradient under the pointer.
QBrush PanelChip::background() const {
    if (m_isOn)
        return theme::tintGradient(m_tint, QRectF(rect()));
    return theme::primary(isHovering() ? kChipOffHoverOpacity : kChipOffOpacity);
}

QString PanelChip::shownTitle() const {
    // A chip 100 wide with a symbol leaves 100 - 18 - 14 = 68 for the title, or 82 without one.
    // Below zero the room counts as zero.
    const qreal room =
        width() - kChipHorizontalPadding * 2 - (hasSymbol() ? kChipSymbolFontSize + kChipSpacing : 0);
    return QFontMetricsF(chipTitleFont()).elidedText(m_title, Qt::ElideRight, std::max<qreal>(0, room));
}

QSize PanelChip::sizeHint() const {
    const QFontMetricsF metrics(chipTitleFont());
    qreal width = kChipHorizontalPadding + metrics.horizontalAdvance(m_title) + kChipHorizontalPadding;
    if (hasSymbol())
        width += kChipSymbolFontSize + kChipSpacing;
    const qreal height =
        kChipVerticalPadding + std::max<qreal>(metrics.height(), kChipSymbolFontSize) + kChipVerticalPadding;
    // Rounded up, since losing a fraction would cut the title: 9 + 40.2 + 9 with a symbol's 14 is
    // 72.2, so 73.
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
    qreal x = kChipHorizontalPadding;
    if (hasSymbol()) {
        theme::paintSymbol(painter, *m_symbol, QPointF(x + kChipSymbolFontSize / 2, bounds.center().y()),
                           kChipSymbolFontSize, foreground);
        x += kChipSymbolFontSize + kChipSpacing;
    }
    painter.setFont(chipTitleFont());
    painter.setPen(foreground);
    // This rectangle runs to the chip's right edge; the trailing padding is kept by shownTitle,
    // which has already cut the text.
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownTitle());
}

} // namespace orbel
