#pragma once

#include "OrbelCore/RawEnum.h"

namespace orbel::ambrix {

// What a history entry is; decided when the entry is first recorded.
enum class ClipKind { text, link, color, image, file };

} // namespace orbel::ambrix

namespace orbel {
template <> struct EnumTable<ambrix::ClipKind> {
    static constexpr std::array cases{
        std::pair{ambrix::ClipKind::text, "text"},   std::pair{ambrix::ClipKind::link, "link"},
        std::pair{ambrix::ClipKind::color, "color"}, std::pair{ambrix::ClipKind::image, "image"},
        std::pair{ambrix::ClipKind::file, "file"},
    };
};
} // namespace orbel
