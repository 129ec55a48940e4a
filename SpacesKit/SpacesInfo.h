#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::spaces {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "spaces";

ToolInfo toolInfo();

} // namespace orbel::spaces
