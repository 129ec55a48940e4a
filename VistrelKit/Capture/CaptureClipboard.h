#pragma once

#include <QString>

#include <optional>

namespace orbel::vistrel {

struct ExportResult;

// Puts an exported capture on the clipboard as one item: PNG data alone, or JPEG data with the
// export file's path, since many programs take no JPEG from the clipboard but do take a file.
void copyExportToClipboard(const ExportResult& result, const std::optional<QString>& filePath);

} // namespace orbel::vistrel
