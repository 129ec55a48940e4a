/*
 * Looks up the window's icon at each repaint and paints it within a fixed square.
 */
#include "ApplicationIcon.h"

#include <QPainter>

namespace orbel {

ApplicationIcon::ApplicationIcon(int side, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
}

void ApplicationIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    window()->windowIcon().paint(&painter, rect());
}

} // namespace orbel
