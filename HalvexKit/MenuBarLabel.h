#pragma once

#include "VolumeInfo.h"

#include <QImage>
#include <QString>

namespace orbel::halvex::MenuBarLabel {

// The status item's picture: the symbol, 4 pt apart from the text, both in the health's colour
// (a warning or critical label is orange or red; an ok one is a mask the desktop colours itself).
QImage image(const QString& title, const QString& symbol, DiskHealth health, qreal devicePixelRatio = 1.0);

} // namespace orbel::halvex::MenuBarLabel
