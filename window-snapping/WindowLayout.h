#pragma once

#include "OrbelCore/RawEnum.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace orbel::windows {

// Where a window can be put: the geometric places and three that are not (going back, and the
// next or previous display). The case order is the order of the shortcut list, the status
// submenu and the registration of shortcuts.
enum class WindowLayout {
    leftHalf,
    rightHalf,
    topHalf,
    bottomHalf,
    maximize,
    center,
    firstThird,
    centerThird,
    lastThird,
    firstTwoThirds,
    lastTwoThirds,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    restore,
    nextDisplay,
    previousDisplay,
};

// The name shown in the submenu, tooltips and the settings list.
QString title(WindowLayout layout);
// The place in fractions of the usable area, origin top-left and y down; none for the three
// layouts that are not geometric.
std::optional<QRectF> unit(WindowLayout layout);

} // namespace orbel::windows

namespace orbel {
template <> struct EnumTable<windows::WindowLayout> {
    using L = windows::WindowLayout;
    static constexpr std::array cases{
        std::pair{L::leftHalf, "leftHalf"},
        std::pair{L::rightHalf, "rightHalf"},
        std::pair{L::topHalf, "topHalf"},
        std::pair{L::bottomHalf, "bottomHalf"},
        std::pair{L::maximize, "maximize"},
        std::pair{L::center, "center"},
        std::pair{L::firstThird, "firstThird"},
        std::pair{L::centerThird, "centerThird"},
        std::pair{L::lastThird, "lastThird"},
        std::pair{L::firstTwoThirds, "firstTwoThirds"},
        std::pair{L::lastTwoThirds, "lastTwoThirds"},
        std::pair{L::topLeft, "topLeft"},
        std::pair{L::topRight, "topRight"},
        std::pair{L::bottomLeft, "bottomLeft"},
        std::pair{L::bottomRight, "bottomRight"},
        std::pair{L::restore, "restore"},
        std::pair{L::nextDisplay, "nextDisplay"},
        std::pair{L::previousDisplay, "previousDisplay"},
    };
};
} // namespace orbel
