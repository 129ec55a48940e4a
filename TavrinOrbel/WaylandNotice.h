#pragma once

#include "OrbelCore/ToolInfo.h"

#include <QString>

#include <vector>

namespace orbel::platform {
class AppInfo;
class PreferenceSuite;
} // namespace orbel::platform

namespace orbel::WaylandNotice {

// A Wayland desktop runs the program under Xwayland, where it sees only X11 windows and keys:
// XDG_SESSION_TYPE says "wayland", or a Wayland display is set.
bool isWaylandSession(const platform::AppInfo& info);

// What the notice says: its title, and which of the tools (by their names) cannot work there.
QString title();
QString detail(const std::vector<ToolInfo>& tools);

// In a Wayland session, says once (ever, per user) which tools cannot work there, after the
// launch has finished. Answers whether it will be said now.
bool showOnce(platform::PreferenceSuite& standard, const std::vector<ToolInfo>& tools);

} // namespace orbel::WaylandNotice
