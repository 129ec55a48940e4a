/*
 * Draws a text link that shows no fill at rest and gains a faint capsule and the primary text
 * colour under the pointer. Both colours are worked out from the hover state at each paint, so no
 * look is stored. The size hint, the cut title and the painting share the same paddings, font and
 * symbol width and must change together.
 */
#include "PanelLinkButton.h"

#include "Platform/TextBounds.h"

#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace orbel {

namespace {

constexpr qreal kLinkHorizontalPadding = 6;
constexpr qreal kLinkVerticalPadding = 3;
constexpr qreal kLinkSpacing = 3;
constexpr qreal kFontSize = 11;
constexpr qreal kLinkHoverOpacity = 0.1;

QFont linkFont() {
    return theme::systemFont(kFontSize, QFont::Medium);
}

} // namespace

PanelLinkButton::PanelLinkButton(const QString& title, const std::optional<QString>& symbol,
                                 std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_title(platform::boundedText(title)), m_symbol(symbol) {
    // Fixed both ways, so spare room in a row goes to its neighbours and not to the link.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_title);
}

QBrush PanelLinkButton::background() const {
    return isHovering() ? theme::primary(kLinkHoverOpacity) : QBrush(Qt::transparent);
}

QColor PanelLinkButton::foreground() const {
    return isHovering() ? theme::primary() : theme::secondary();
}

QString PanelLinkButton::shownTitle() const {
    // With a symbol, a link 80 wide leaves 80 - 12 - 14 = 54 for the title; a negative room is
    // raised to zero.
    const qreal room = width() - kLinkHorizontalPadding * 2 - (hasSymbol() ? kFontSize + kLinkSpacing : 0);
    return QFontMetricsF(linkFont()).elidedText(m_title, Qt::ElideRight, std::max<qreal>(0, room));
}

QSize PanelLinkButton::sizeHint() const {
    const QFontMetricsF metrics(linkFont());
    qreal width = kLinkHorizontalPadding + metrics.horizontalAdvance(m_title) + kLinkHorizontalPadding;
    if (hasSymbol())
        width += kFontSize + kLinkSpacing;
    // The taller of text and symbol sets the height, so a font shorter than the symbol does not
    // crop it.
    const qreal height =
        kLinkVerticalPadding + std::max<qreal>(metrics.height(), kFontSize) + kLinkVerticalPadding;
    return QSize(qCeil(width), qCeil(height));
}

// The same capsule as the hover fill, which leaves out the corners of the rectangle.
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
    qreal x = kLinkHorizontalPadding;
    if (hasSymbol()) {
        // The symbol is placed by its centre, hence half its size added to the left padding; x
        // then moves on to where the title starts.
        theme::paintSymbol(painter, *m_symbol, QPointF(x + kFontSize / 2, bounds.center().y()), kFontSize,
                           color);
        x += kFontSize + kLinkSpacing;
    }
    painter.setFont(linkFont());
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownTitle());
}

} // namespace orbel
