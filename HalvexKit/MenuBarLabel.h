#pragma once

#include "VolumeInfo.h"

#include <QImage>
#include <QString>

namespace orbel::halvex::MenuBarLabel {

// The number of a byte count's text ("250" of "250 GB"): the tray icon shows it as large as the
// icon allows.
QString figure(const QString& title);
// The unit the square shows under the figure: none for gigabytes, the figure people expect
// there, so "600" of megabytes never reads as gigabytes.
QString unit(const QString& title);

// The status item's picture: the title's figure, or the symbol when there is none ("—"), in the
// health's colour (a warning or critical label is orange or red; an ok one is a mask the desktop
// colours itself).
QImage image(const QString& title, const QString& symbol, DiskHealth health, qreal devicePixelRatio = 1.0);

} // namespace orbel::halvex::MenuBarLabel
