#pragma once

#include "Platform/OwnWindows.h"

class QWidget;

namespace orbel {

// What the full-screen windows over a frozen screen share (the selection overlay's, the colour
// sampler's): above everything, on every desktop, taking the keyboard without activating us.
platform::WindowTraits fullScreenWindowTraits();

// Makes the hidden window's native window and its buffer at its size now, and paints it once off
// screen, so its pages and what a first paint loads (fonts, symbols) are in place before it shows.
void paintOffScreen(QWidget& window);

} // namespace orbel
