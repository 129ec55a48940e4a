#pragma once

#include <QRectF>

class QWidget;

namespace orbel::vistrel {

// Makes `window` a borderless panel at a screen edge, placed at `initialFrame`: above ordinary
// windows on every desktop, never taking the keyboard, allowed to lie partly beyond the edge.
void configureEdgePanel(QWidget* window, const QRectF& initialFrame, bool shadow);

} // namespace orbel::vistrel
