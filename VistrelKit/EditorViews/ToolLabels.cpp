/*
 * Builds a tool's help text from its title and upper-cased key.
 */
#include "ToolLabels.h"

namespace orbel::vistrel {

QString toolHelp(EditorTool tool) {
    return title(tool) + QStringLiteral(" (") + key(tool).toUpper() + QStringLiteral(")");
}

} // namespace orbel::vistrel
