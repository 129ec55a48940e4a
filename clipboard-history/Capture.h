#pragma once

#include "ClipKind.h"
#include "ClipPayload.h"

#include <QImage>
#include <QStringList>

#include <optional>

namespace orbel::ambrix {

// What one clipboard change recorded: the entry's fields, its payload and, for images, the
// thumbnail both as PNG bytes for the file and already decoded for the thumbnail cache.
struct Capture {
    ClipKind kind = ClipKind::text;
    std::optional<QString> text;
    std::optional<QStringList> filePaths;
    std::optional<qint64> imageWidth;
    std::optional<qint64> imageHeight;
    bool hasRichText = false;
    ClipPayload payload;
    std::optional<QByteArray> thumbnailPNG;
    std::optional<QImage> thumbnail;
    QString hash;
    qint64 byteSize = 0;
    std::optional<QString> sourceBundleID;
    std::optional<QString> sourceAppName;
};

} // namespace orbel::ambrix
