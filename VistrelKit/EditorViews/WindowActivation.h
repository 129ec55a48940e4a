#pragma once

class QWidget;

namespace orbel::vistrel {

// Pushes a window that was just shown forward until it is the key window of the active
// application: up to `attempts` times, 0.08 s apart. Nothing happens for a hidden window or
// fewer than one attempt; the steps stop when the window goes or is hidden.
void activateWhenReady(QWidget* window, int attempts);

} // namespace orbel::vistrel
