#pragma once

#include "OrbelCore/RawEnum.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace orbel::vistrel {

// What a capture shortcut starts. The order is that of the menus, and an action's hot-key id is
// its position plus 1.
enum class CaptureAction { area, screen, window, element, text, toggleVaral, record };

QString title(CaptureAction action);
// The symbol name shown beside the title.
QString symbol(CaptureAction action);
// The action whose position plus 1 is `id`; nullopt for 0 and anything past the last action.
std::optional<CaptureAction> captureActionFromHotKeyID(std::uint32_t id);

} // namespace orbel::vistrel

namespace orbel {

template <> struct EnumTable<vistrel::CaptureAction> {
    using A = vistrel::CaptureAction;
    static constexpr std::array cases{
        std::pair{A::area, "area"},     std::pair{A::screen, "screen"},
        std::pair{A::window, "window"}, std::pair{A::element, "element"},
        std::pair{A::text, "text"},     std::pair{A::toggleVaral, "toggleVaral"},
        std::pair{A::record, "record"},
    };
};

} // namespace orbel
