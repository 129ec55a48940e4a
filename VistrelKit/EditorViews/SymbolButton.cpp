/*
 * Paints one symbol on a rounded shape whose fill shows the on or hover state, with sizes and
 * opacities taken from the given look. The setters store a value and ask for a repaint only if it
 * differs, so callers may repeat them freely. Being on is set from outside; a click doesn't toggle
 * it.
 */
#include "SymbolButton.h"

#include "EditorColors.h"
#include "OrbelCore/Theme.h"

#include <QEvent>
#include <QtMath>

namespace orbel::vistrel {

namespace {
constexpr qreal kDisabledSymbolOpacity = 0.4;
}

SymbolButton::SymbolButton(QString symbol, const SymbolButtonLook& look, std::function<void()> action,
                           QWidget* parent)
    : PlainButton(std::move(action), parent), m_symbol(std::move(symbol)), m_look(look) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &PlainButton::hoveringChanged, this, [this] { update(); });
}

void SymbolButton::setSymbol(const QString& symbol) {
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setOn(bool on) {
    if (m_isOn == on)
        return;
    m_isOn = on;
    update();
}

// Scales the drawn symbol alone. sizeHint still comes from the look's frame, so the layout around
// the button doesn't shift.
void SymbolButton::setIconScale(qreal scale) {
    if (m_iconScale == scale)
        return;
    m_iconScale = scale;
    update();
}

QSize SymbolButton::sizeHint() const {
    return QSize(qCeil(m_look.frame.width()), qCeil(m_look.frame.height()));
}

// Being enabled affects both the opacity and the hover fill, so a change needs a repaint.
void SymbolButton::changeEvent(QEvent* event) {
    PlainButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the fill and the symbol fade together.
    if (!isEnabled())
        painter.setOpacity(kDisabledSymbolOpacity);
    const QRectF bounds(rect());
    const QPainterPath shape = theme::roundedRect(bounds, m_look.cornerRadius);
    // On wins over hover. Without a soft opacity the accent is solid.
    if (m_isOn)
        painter.fillPath(shape, editorcolors::accent(m_look.softOnOpacity.value_or(1)));
    else if (m_look.hoverOpacity && isHovering() && isEnabled())
        painter.fillPath(shape, theme::white(*m_look.hoverOpacity));
    // White is kept for the solid accent; over a soft one the symbol keeps its usual colour.
    const bool whiteOnAccent = m_isOn && !m_look.softOnOpacity;
    const QColor foreground = whiteOnAccent ? theme::white() : editorcolors::foreground(m_look.onDark);
    theme::paintSymbol(painter, m_symbol, bounds.center(), m_look.iconSize * m_iconScale, foreground);
}

} // namespace orbel::vistrel
