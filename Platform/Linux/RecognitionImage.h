#pragma once

#include <QImage>

namespace orbel::platform::linuxbackend {

// The 8-bit grey image both engines read. Transparent parts are laid on white first, so a
// capture with a transparent margin reads like it looks on screen.
QImage opaqueGrayscale(const QImage& image);

// The grey image with every dark region turned light and its light text dark, so that the page
// reads as dark text on a light ground throughout (dark mode, terminals, coloured buttons).
QImage withLightBackground(const QImage& gray);

// True when every pixel of a grey image has the same value (nothing to read).
bool isUniform(const QImage& gray);

} // namespace orbel::platform::linuxbackend
