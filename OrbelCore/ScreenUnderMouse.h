#pragma once

#include "Platform/Screens.h"

#include <optional>

namespace orbel {

// Where a window that appears for the user goes: the screen under the pointer, else the main
// screen, else the first one; none only when the system reports no screen.
std::optional<platform::Screen> screenUnderMouse();

} // namespace orbel
