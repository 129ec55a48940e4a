#pragma once

#include "OrbelCore/RawEnum.h"

#include <QString>

namespace orbel::vistrel {

// The tabs of the screenshot tool's settings, in the order of the tab bar.
enum class SettingsTab { general, shortcuts, capture, varal };

// The tab's title in the tab bar.
QString title(SettingsTab tab);

} // namespace orbel::vistrel

namespace orbel {

template <> struct EnumTable<vistrel::SettingsTab> {
    using T = vistrel::SettingsTab;
    static constexpr std::array cases{std::pair{T::general, "general"}, std::pair{T::shortcuts, "shortcuts"},
                                      std::pair{T::capture, "capture"}, std::pair{T::varal, "varal"}};
};

} // namespace orbel
