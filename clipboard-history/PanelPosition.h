#pragma once

#include "OrbelCore/RawEnum.h"

namespace orbel::ambrix {

// Where the history panel opens: below the text caret, at the mouse pointer, where the user last
// left it, or in the middle of the screen.
enum class PanelPosition { caret, mouse, remembered, center };

} // namespace orbel::ambrix

namespace orbel {
template <> struct EnumTable<ambrix::PanelPosition> {
    static constexpr std::array cases{
        std::pair{ambrix::PanelPosition::caret, "caret"},
        std::pair{ambrix::PanelPosition::mouse, "mouse"},
        std::pair{ambrix::PanelPosition::remembered, "remembered"},
        std::pair{ambrix::PanelPosition::center, "center"},
    };
};
} // namespace orbel
