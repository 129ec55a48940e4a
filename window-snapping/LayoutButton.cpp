/*
 * Builds a clickable tile from a glyph of fixed height and paints the rounded background behind
 * it. Hovering drives both parts: the base button's signal recolours the glyph and schedules a
 * repaint, and the paint then picks the opacity from the hover state at that moment.
 */
#include "LayoutButton.h"

#include "LayoutGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orbel::windows {

namespace {
constexpr double kRadius = 8;
constexpr double kHoverOpacity = 0.12;
constexpr double kRestOpacity = 0.06;
constexpr double kGlyphRestOpacity = 0.45;
} // namespace

LayoutButton::LayoutButton(WindowLayout layout, const Tint& tint, const std::optional<KeyCombo>& combo,
                           std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_layout(layout), m_tint(tint),
      m_glyph(new LayoutGlyph(layout, theme::primary(kGlyphRestOpacity))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kPadding, 0, kPadding);
    m_glyph->setFixedHeight(kGlyphHeight);
    // The glyph was created without a parent; adding it to this button's layout makes it a child,
    // which the button then deletes.
    column->addWidget(m_glyph);
    // Tiles stretch to share a row's width but not its height: the column asks for 7 + 24 + 7 =
    // 38.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(toolTipFor(layout, combo));
    connect(this, &PlainButton::hoveringChanged, this, &LayoutButton::showHover);
}

QString LayoutButton::toolTipFor(WindowLayout layout, const std::optional<KeyCombo>& combo) {
    if (!combo)
        return title(layout);
    return title(layout) + " (" + combo->displayString() + ")";
}

double LayoutButton::backgroundOpacity() const {
    return isHovering() ? kHoverOpacity : kRestOpacity;
}

void LayoutButton::showHover() {
    m_glyph->setTint(isHovering() ? theme::color(m_tint) : theme::primary(kGlyphRestOpacity));
    // setTint() repaints only the glyph, so the button's own background needs this.
    update();
}

void LayoutButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(path, theme::primary(backgroundOpacity()));
}

} // namespace orbel::windows
