#pragma once

#include "Platform/OwnWindows.h"

class QWidget;

namespace orbel {

// What the full-screen windows over a frozen screen share (the selection overlay's, the colour
// sampler's): above everything, on every desktop, taking the keyboard without activating us.
platform::WindowTraits fullScreenWindowTraits();

// Makes the hidden top-level window's native window and its buffer at its size now.
void makeBuffer(QWidget& window);

// Paints the view once off screen into its window's buffer (made first), so the buffer's pages
// and what a first paint loads (fonts, symbols) are in place before it shows.
void paintOffScreen(QWidget& view);

} // namespace orbel
