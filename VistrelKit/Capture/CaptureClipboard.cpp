#include "CaptureClipboard.h"

#include "Platform/Pasteboard.h"
#include "Platform/Services.h"

#include <QUrl>

namespace orbel::vistrel {

void copyToClipboard(const ExportResult& result, const std::optional<QString>& filePath) {
    using namespace platform;
    PasteboardItem item;
    if (result.info.format == ImageFormat::jpeg) {
        if (filePath)
            item = PasteboardItem::fileURLs({QUrl::fromLocalFile(*filePath)});
        item.representations.append({QString::fromLatin1(PasteboardType::jpeg), result.data});
    } else {
        item = PasteboardItem::png(result.data);
    }
    service<Pasteboard>().write({item});
}

} // namespace orbel::vistrel
