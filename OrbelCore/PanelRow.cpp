/*
 * Wraps one content widget in a padded button that widens with its container and paints a rounded
 * highlight under the pointer. The content is laid out as a child, so Qt draws it over the
 * highlight. With no content the row still has its padding and a stretch.
 */
#include "PanelRow.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbel {

namespace {

constexpr int kRowHorizontalPadding = 6;
constexpr int kRowVerticalPadding = 4;
constexpr qreal kRowCornerRadius = 6;
constexpr qreal kRowHoverOpacity = 0.1;

} // namespace

PanelRow::PanelRow(std::function<void()> action, QWidget* content, QWidget* parent)
    : PlainButton(std::move(action), parent), m_content(content) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRowHorizontalPadding, kRowVerticalPadding, kRowHorizontalPadding,
                               kRowVerticalPadding);
    layout->setSpacing(0);
    // The content gets the whole width; one that does not want it stays at the leading edge.
    if (m_content)
        layout->addWidget(m_content, 1, Qt::AlignVCenter);
    else
        layout->addStretch(1);
}

QBrush PanelRow::background() const {
    return isHovering() ? theme::primary(kRowHoverOpacity) : QBrush(Qt::transparent);
}

// At rest the background is transparent, so nothing needs painting.
void PanelRow::paintEvent(QPaintEvent*) {
    if (!isHovering())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kRowCornerRadius), background());
}

} // namespace orbel
