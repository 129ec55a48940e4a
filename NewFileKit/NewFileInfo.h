#pragma once

#include "OrbelCore/ToolInfo.h"

namespace orbel::newfile {

// The tool's id, the key of its suite, flags, panel block and settings page.
inline constexpr char kToolId[] = "newfile";

ToolInfo toolInfo();

} // namespace orbel::newfile
