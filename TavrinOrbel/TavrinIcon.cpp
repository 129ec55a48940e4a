/*
 * Shows the painted application icon as a fixed-size widget, rounding a fractional size up: 22.5
 * gives 23 by 23.
 */
#include "TavrinIcon.h"

#include "TavrinMark.h"

#include <QPainter>

namespace orbel {

TavrinIcon::TavrinIcon(qreal size, QWidget* parent) : QWidget(parent), m_size(size) {
    setFixedSize(sizeHint());
}

QSize TavrinIcon::sizeHint() const {
    return QSize(qCeil(m_size), qCeil(m_size));
}

void TavrinIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TavrinMark::paintIcon(painter, QRectF(rect()));
}

} // namespace orbel
