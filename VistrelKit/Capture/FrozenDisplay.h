#pragma once

#include "Platform/ScreenCapture.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace orbel::vistrel {

// One display as a capture froze it: its picture and where it lies. Copied freely (the image is
// shared).
struct FrozenDisplay {
    QString displayId;
    QImage image;
    // Image pixels per point.
    double pixelScale = 1.0;
    // The display in screen space (y up), where its overlay window goes.
    QRectF screenFrame;
    // The display in top-left space (ScreenGeometry), where window and element frames are.
    QRectF cgFrame;
};

std::vector<FrozenDisplay> frozenDisplays(const platform::FrozenScreens& frozen);

} // namespace orbel::vistrel
