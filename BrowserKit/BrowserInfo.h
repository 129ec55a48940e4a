#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::browser {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "browser";

ToolInfo toolInfo();

} // namespace orbel::browser
