#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::vistrel {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "vistrel";

ToolInfo toolInfo();

} // namespace orbel::vistrel
