/*
 * Holds the share-frame backgrounds and finds one by its index.
 */
#include "FrameBackground.h"

namespace orbel::vistrel {

// Built on the first call and kept until the program ends, so returned references stay valid. A
// row's position is the index that frames store, so reordering rows would change the look of saved
// documents.
const std::array<FrameBackground, FrameBackground::kCount>& FrameBackground::presets() {
    static const std::array<FrameBackground, kCount> table{{
        {0,
         QStringLiteral("Aurora"),
         {RGBA::fromBytes(127, 127, 213), RGBA::fromBytes(134, 168, 231), RGBA::fromBytes(145, 234, 228)}},
        {1, QStringLiteral("Pôr do sol"), {RGBA::fromBytes(255, 126, 95), RGBA::fromBytes(254, 180, 123)}},
        {2, QStringLiteral("Oceano"), {RGBA::fromBytes(33, 147, 176), RGBA::fromBytes(109, 213, 237)}},
        {3, QStringLiteral("Uva"), {RGBA::fromBytes(142, 45, 226), RGBA::fromBytes(74, 0, 224)}},
        {4, QStringLiteral("Menta"), {RGBA::fromBytes(67, 233, 123), RGBA::fromBytes(56, 249, 215)}},
        {5, QStringLiteral("Grafite"), {RGBA::fromBytes(35, 37, 38), RGBA::fromBytes(65, 67, 69)}},
        {6, QStringLiteral("Claro"), {RGBA::fromBytes(242, 242, 247)}},
        {7, QStringLiteral("Transparente"), {}},
    }};
    return table;
}

const FrameBackground& FrameBackground::resolved(qint64 index) {
    const auto& table = presets();
    // Compared as 64-bit before the cast: 7 gives the last row, -1 or 8 the first.
    return index >= 0 && index < kCount ? table[static_cast<std::size_t>(index)] : table[0];
}

} // namespace orbel::vistrel
