#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::colorpicker {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "colorpicker";

ToolInfo toolInfo();

} // namespace orbel::colorpicker
