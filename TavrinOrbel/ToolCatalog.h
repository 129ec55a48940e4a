#pragma once

#include "OrbelCore/ToolModule.h"

#include <memory>
#include <vector>

namespace orbel {

// The ten tools' factories, in the fixed order of the registry, the menu, the panel and the sidebar.
std::vector<ToolFactory> toolFactories();

// Makes the tools in the factories' order, each with the context.
std::vector<std::shared_ptr<ToolModule>>
makeTools(AppContext& context, const std::vector<ToolFactory>& factories = toolFactories());

} // namespace orbel
