#pragma once

#include "Platform/Screens.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace orbel {

// Where a window that appears for the user goes: the screen under the pointer, else the main
// screen, else the first one; none only when the system reports no screen.
std::optional<platform::Screen> screenUnderMouse();
// The same choice made from a snapshot of the screens and the pointer.
std::optional<platform::Screen> screenUnderMouse(const std::vector<platform::Screen>& screens,
                                                 const std::optional<platform::Screen>& mainScreen,
                                                 const QPointF& mouse);

} // namespace orbel
