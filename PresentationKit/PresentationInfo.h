#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::presentation {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "presentation";

ToolInfo toolInfo();

} // namespace orbel::presentation
