#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::awake {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "awake";

ToolInfo toolInfo();

} // namespace orbel::awake
