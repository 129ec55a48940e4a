#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::windows {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "windows";

ToolInfo toolInfo();

} // namespace orbel::windows
