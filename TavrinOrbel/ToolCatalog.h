#pragma once

#include "OrbelCore/ToolModule.h"

#include <memory>
#include <vector>

namespace orbel {

// The ten tools, created in the fixed order of the registry, the menu, the panel and the sidebar.
std::vector<std::shared_ptr<ToolModule>> makeTools();

} // namespace orbel
