#pragma once

#include "VistrelKit/Editor/EditorTool.h"

#include <QString>

namespace orbel::vistrel {

// "Seta (A)": the tool's title and its key in upper case.
QString toolHelp(EditorTool tool);

} // namespace orbel::vistrel
