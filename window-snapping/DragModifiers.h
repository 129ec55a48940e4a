#pragma once

#include "OrbelCore/RawEnum.h"
#include "Platform/ModifierFlags.h"

#include <QString>

namespace orbel::windows {

// The exact set of modifier keys a window drag needs.
enum class DragModifiers { controlOption, controlCommand, optionCommand, controlOptionCommand };

platform::ModifierFlags modifierFlags(DragModifiers modifiers);
// The keys as the picker and the panel name them: "Ctrl+Alt", "Ctrl+Super", "Alt+Super", "Ctrl+Alt+Super".
QString glyphs(DragModifiers modifiers);

} // namespace orbel::windows

namespace orbel {
template <> struct EnumTable<windows::DragModifiers> {
    using M = windows::DragModifiers;
    static constexpr std::array cases{
        std::pair{M::controlOption, "controlOption"},
        std::pair{M::controlCommand, "controlCommand"},
        std::pair{M::optionCommand, "optionCommand"},
        std::pair{M::controlOptionCommand, "controlOptionCommand"},
    };
};
} // namespace orbel
