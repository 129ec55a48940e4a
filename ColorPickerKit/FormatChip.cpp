/*
 * Draws a text on a rounded background as a button that stretches sideways and keeps its height.
 * sizeHint asks for the whole text plus a slot for the symbol, minimumSizeHint leaves the text
 * out, and paintEvent shrinks and then elides the text to fit the width it got. The symbol's slot
 * is reserved even while the symbol is hidden, so hovering moves nothing.
 */
#include "FormatChip.h"

#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orbel::colorpicker {

namespace {
constexpr qreal kChipHorizontalPadding = 8;
constexpr qreal kChipVerticalPadding = 5;
constexpr qreal kChipSpacing = 5;
constexpr qreal kChipSymbolSize = 9;
constexpr qreal kChipCornerRadius = 7;
constexpr qreal kChipTextSize = 11;
// The text shrinks this far before it is cut.
constexpr qreal kMinimumScale = 0.8;
} // namespace

FormatChip::FormatChip(const QString& text, std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_text(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
}

QFont FormatChip::textFont() const {
    QFont font = theme::systemFont(kChipTextSize);
    // The hint lets Qt choose another fixed-pitch font where the family is not found.
    font.setStyleHint(QFont::Monospace);
    font.setFamily("monospace");
    return font;
}

QSize FormatChip::sizeHint() const {
    const QFontMetricsF metrics(textFont());
    // Rounded up: a truncated width would be slightly too narrow and shrink the text needlessly.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text) + kChipSpacing +
                                            kChipSymbolSize + 2 * kChipHorizontalPadding)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * kChipVerticalPadding)));
}

QSize FormatChip::minimumSizeHint() const {
    // 16 + 5 + 9 makes 30 the narrowest width.
    return QSize(static_cast<int>(2 * kChipHorizontalPadding + kChipSpacing + kChipSymbolSize),
                 sizeHint().height());
}

void FormatChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kChipCornerRadius),
                     theme::primary(isHovering() ? 0.12 : 0.06));
    const QRectF inner = QRectF(rect()).adjusted(kChipHorizontalPadding, kChipVerticalPadding,
                                                 -kChipHorizontalPadding, -kChipVerticalPadding);
    const qreal textWidth = inner.width() - kChipSpacing - kChipSymbolSize;
    QFont font = textFont();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(m_text);
    if (natural > textWidth && textWidth > 0) {
        // A text 100 wide with 70 free has a ratio of 0.7, raised to 0.8, and elision does the
        // rest; with 90 free, 0.9 is used.
        const qreal scale = std::max(kMinimumScale, textWidth / natural);
        // pixelSize is -1 for a font sized in points, so the scale goes to the unit in use. Pixel
        // sizes are whole: 11 at 0.8 gives 8.8, cut to 8.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
        else
            font.setPointSizeF(font.pointSizeF() * scale);
    }
    // Measured again, since elision has to count with the shrunken font.
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(theme::primary());
    painter.drawText(QRectF(inner.left(), inner.top(), textWidth, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_text, Qt::ElideRight, textWidth));
    if (isHovering())
        theme::paintSymbol(painter, "doc.on.doc",
                           QPointF(inner.right() - kChipSymbolSize / 2, inner.center().y()), kChipSymbolSize,
                           theme::secondary());
}

} // namespace orbel::colorpicker
