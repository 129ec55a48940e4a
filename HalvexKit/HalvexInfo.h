#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::halvex {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "halvex";

ToolInfo toolInfo();

} // namespace orbel::halvex
