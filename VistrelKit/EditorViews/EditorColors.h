#pragma once

#include "VistrelKit/Editor/RGBA.h"

#include <QColor>

namespace orbel::vistrel::editorcolors {

// The colour of selected controls.
QColor accent(qreal opacity = 1.0);
// The primary foreground; light on a dark backdrop whatever the appearance.
QColor foreground(bool onDark, qreal opacity = 1.0);
// Perceived brightness 0.299 r + 0.587 g + 0.114 b: above 0.7 a colour counts as light.
double luma(const RGBA& color);
bool isLight(const RGBA& color);

} // namespace orbel::vistrel::editorcolors
