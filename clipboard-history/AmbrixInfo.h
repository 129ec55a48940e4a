#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::ambrix {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "ambrix";

ToolInfo toolInfo();

} // namespace orbel::ambrix
