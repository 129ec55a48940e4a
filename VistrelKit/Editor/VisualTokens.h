#pragma once

#include "ExportOptions.h"

#include <QString>
#include <QtGlobal>

namespace orbel::vistrel {

// What an image costs an AI vision model that bills it in blocks of 28 × 28 pixels, after
// shrinking it to at most 2576 pixels on the longer side and to at most 4784 blocks.
class VisualTokens {
public:
    static constexpr qint64 kBlock = 28;
    static constexpr qint64 kMaxLongSide = 2576;
    static constexpr qint64 kMaxBlocks = 4784;

    // 0 for an empty bitmap.
    static qint64 estimate(qint64 width, qint64 height);
};

// "≈ 1.296 tokens": the estimate for the export's pixel size, grouped the Brazilian way.
QString tokensText(const ExportInfo& info);

} // namespace orbel::vistrel
