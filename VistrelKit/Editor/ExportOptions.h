#pragma once

#include "DocumentEnums.h"

#include <QtGlobal>

#include <optional>

namespace orbel::vistrel {

// What an export is asked for.
struct ExportOptions {
    OutputScale outputScale = OutputScale::points;
    // Upper limit in pixels for the longer side of the output, frame included; none = no limit.
    std::optional<qint64> maxLongEdge;
    ImageFormat format = ImageFormat::png;
    // Lossy compression quality, 0 to 1.
    double jpegQuality = 0.85;

    friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

// What an export produced.
struct ExportInfo {
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    // Size of the encoded file.
    qint64 byteCount = 0;
    ImageFormat format = ImageFormat::png;

    friend bool operator==(const ExportInfo&, const ExportInfo&) = default;
};

} // namespace orbel::vistrel
