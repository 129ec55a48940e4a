#pragma once

#include "OrbelCore/RawEnum.h"

namespace orbel::vistrel {

// What a selection in the overlay means.
enum class CaptureMode { area, window, element, text };

// What the inline toolbar or an editing key asked for when an edited selection is finished.
enum class InlineAction { copy, save, editor };

} // namespace orbel::vistrel

namespace orbel {
template <> struct EnumTable<vistrel::CaptureMode> {
    static constexpr std::array cases{
        std::pair{vistrel::CaptureMode::area, "area"}, std::pair{vistrel::CaptureMode::window, "window"},
        std::pair{vistrel::CaptureMode::element, "element"}, std::pair{vistrel::CaptureMode::text, "text"}};
};
} // namespace orbel
