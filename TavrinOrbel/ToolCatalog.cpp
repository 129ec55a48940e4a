#include "ToolCatalog.h"

#include "AwakeKit/AwakeTool.h"
#include "BrowserKit/BrowserInfo.h"
#include "BrowserKit/BrowserTool.h"
#include "ColorPickerKit/ColorPickerInfo.h"
#include "HalvexKit/HalvexTool.h"
#include "NewFileKit/NewFileTool.h"
#include "PendingTool.h"
#include "PresentationKit/PresentationInfo.h"
#include "SpacesKit/SpacesTool.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "clipboard-history/AmbrixInfo.h"
#include "clipboard-history/AmbrixTool.h"
#include "window-snapping/WindowsTool.h"

namespace orbel {

namespace {
// A tool not built yet stands in with its own identity.
ToolFactory pending(ToolInfo (*toolInfo)()) {
    return [toolInfo](AppContext&) { return std::make_shared<PendingTool>(toolInfo()); };
}
} // namespace

std::vector<ToolFactory> toolFactories() {
    return {
        [](AppContext& context) { return std::make_shared<vistrel::VistrelTool>(context); },
        [](AppContext& context) { return std::make_shared<ambrix::AmbrixTool>(context); },
        [](AppContext& context) { return std::make_shared<spaces::SpacesTool>(context); },
        [](AppContext& context) { return std::make_shared<awake::AwakeTool>(context); },
        [](AppContext& context) { return std::make_shared<halvex::HalvexTool>(context); },
        [](AppContext& context) { return std::make_shared<newfile::NewFileTool>(context); },
        pending(colorpicker::toolInfo),
        [](AppContext& context) { return std::make_shared<browser::BrowserTool>(context); },
        [](AppContext& context) { return std::make_shared<windows::WindowsTool>(context); },
        pending(presentation::toolInfo),
    };
}

std::vector<std::shared_ptr<ToolModule>> makeTools(AppContext& context,
                                                   const std::vector<ToolFactory>& factories) {
    std::vector<std::shared_ptr<ToolModule>> tools;
    for (const ToolFactory& make : factories)
        tools.push_back(make(context));
    return tools;
}

} // namespace orbel
