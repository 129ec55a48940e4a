#pragma once

#include "VistrelKit/Editor/Exporter.h"

#include <QString>

#include <optional>

namespace orbel::vistrel {

// Puts an export on the clipboard as its one item: PNG data alone; JPEG data with the file it
// came from (a staged copy), so a file-accepting target gets the file.
void copyToClipboard(const ExportResult& result, const std::optional<QString>& filePath);

} // namespace orbel::vistrel
