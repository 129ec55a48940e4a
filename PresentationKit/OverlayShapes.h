#pragma once

#include <QColor>
#include <QRectF>
#include <QRegion>

class QPainter;

namespace orbel::presentation {

// The system yellow and blue of the click and cursor effects.
QColor overlayYellow();
QColor overlayBlue();

// A window shape holding the disc in `bounds`, or only a ring of that width along its edge.
QRegion discRegion(const QRectF& bounds);
QRegion ringRegion(const QRectF& bounds, double width);

// An ellipse in `bounds` filled with the colour at `fillAlpha` and stroked at `strokeAlpha`.
void paintRing(QPainter& painter, const QRectF& bounds, QColor colour, double fillAlpha, double strokeAlpha,
               double lineWidth);

} // namespace orbel::presentation
