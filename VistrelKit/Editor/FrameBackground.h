#pragma once

#include "RGBA.h"

#include <QString>

#include <array>
#include <vector>

namespace orbel::vistrel {

// One entry of the fixed table of share-frame backgrounds. Several colours make a linear
// gradient, one a plain fill, none a transparent background.
struct FrameBackground {
    int id = 0;
    QString name;
    std::vector<RGBA> colors;

    static constexpr int kCount = 8;
    static const std::array<FrameBackground, kCount>& presets();
    // The preset at `index`; an index outside the table gives preset 0 ("Aurora").
    static const FrameBackground& resolved(qint64 index);
};

} // namespace orbel::vistrel
