/*
 * Paints a QIcon centred in a widget whose square size is set once, by the constructor.
 */
#include "IconView.h"

#include <QPainter>

namespace orbel {

IconView::IconView(QIcon icon, int side, QWidget* parent) : QWidget(parent), m_icon(std::move(icon)) {
    setFixedSize(side, side);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_icon.paint(&painter, rect(), Qt::AlignCenter);
}

} // namespace orbel
