/*
 * Lists how to build the tools and turns such a list into live objects. toolFactories() returns
 * only callables, so no tool exists until makeTools() calls them one by one with the shared
 * context.
 */
#include "ToolCatalog.h"

#include "AwakeKit/AwakeTool.h"
#include "BrowserKit/BrowserTool.h"
#include "ColorPickerKit/ColorPickerTool.h"
#include "HalvexKit/HalvexTool.h"
#include "NewFileKit/NewFileTool.h"
#include "PresentationKit/PresentationTool.h"
#include "SpacesKit/SpacesTool.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "clipboard-history/AmbrixTool.h"
#include "window-snapping/WindowsTool.h"

namespace orbel {

std::vector<ToolFactory> toolFactories() {
    // A factory's position here becomes its tool's position in the vector from makeTools(), so
    // moving a line reorders the tools for whoever walks that vector.
    return {
        [](AppContext& context) { return std::make_shared<vistrel::VistrelTool>(context); },
        [](AppContext& context) { return std::make_shared<ambrix::AmbrixTool>(context); },
        [](AppContext& context) { return std::make_shared<spaces::SpacesTool>(context); },
        [](AppContext& context) { return std::make_shared<awake::AwakeTool>(context); },
        [](AppContext& context) { return std::make_shared<halvex::HalvexTool>(context); },
        [](AppContext& context) { return std::make_shared<newfile::NewFileTool>(context); },
        [](AppContext& context) { return std::make_shared<colorpicker::ColorPickerTool>(context); },
        [](AppContext& context) { return std::make_shared<browser::BrowserTool>(context); },
        [](AppContext& context) { return std::make_shared<windows::WindowsTool>(context); },
        [](AppContext& context) { return std::make_shared<presentation::PresentationTool>(context); },
    };
}

std::vector<std::shared_ptr<ToolModule>> makeTools(AppContext& context,
                                                   const std::vector<ToolFactory>& factories) {
    std::vector<std::shared_ptr<ToolModule>> tools;
    // One tool's constructor has finished before the next factory runs, so a tool can't count on
    // later ones existing. An empty list gives an empty result.
    for (const ToolFactory& make : factories)
        tools.push_back(make(context));
    return tools;
}

} // namespace orbel
