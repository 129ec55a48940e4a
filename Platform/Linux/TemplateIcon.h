#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace orbel::platform::linuxbackend::templateicon {

// Black or white, whichever stands out more on `background` (by contrast of relative luminance).
QColor markColourOn(const QColor& background);
// The mean colour of the outermost ring of pixels: the background around an icon centred in it.
QColor borderColour(const QImage& image);
// A template (mask) icon filled with one colour, its alpha kept.
QIcon tinted(const QIcon& mask, const QColor& colour);

} // namespace orbel::platform::linuxbackend::templateicon
