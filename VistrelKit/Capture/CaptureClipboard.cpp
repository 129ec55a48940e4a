/*
 * Writes an export to the clipboard as a single item whose contents depend on the image format.
 */
#include "CaptureClipboard.h"

#include "Platform/Pasteboard.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/Exporter.h"

#include <QUrl>

namespace orbel::vistrel {

void copyExportToClipboard(const ExportResult& result, const std::optional<QString>& filePath) {
    // Formats other than JPEG are labelled as PNG, so the data must really be PNG.
    if (result.info.format != ImageFormat::jpeg) {
        platform::service<platform::Pasteboard>().write({platform::PasteboardItem::png(result.data)});
        return;
    }
    platform::PasteboardItem item;
    if (filePath)
        item = platform::PasteboardItem::fileURLs({QUrl::fromLocalFile(*filePath)});
    // The image goes ahead of the file reference; without a path it is the item's only
    // representation.
    item.representations.prepend({platform::PasteboardType::jpeg, result.data});
    platform::service<platform::Pasteboard>().write({item});
}

} // namespace orbel::vistrel
