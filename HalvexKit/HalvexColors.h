#pragma once

#include "VolumeInfo.h"

#include <QColor>

namespace orbel::halvex {

// The colour of a volume's bar: the view's own colour while ok, orange in warning, red when critical.
QColor healthColor(DiskHealth health, const QColor& okColor);
// The popover shows a healthy volume in green.
QColor popoverHealthColor(DiskHealth health);

} // namespace orbel::halvex
