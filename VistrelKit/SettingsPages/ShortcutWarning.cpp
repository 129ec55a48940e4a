/*
 * Picks the one warning an action's row can show, testing for a clash with the system before a
 * refusal.
 */
#include "ShortcutWarning.h"

namespace orbel::vistrel {

std::optional<QString> shortcutWarning(CaptureAction action, const ShortcutMap& shortcuts,
                                       const std::set<CaptureAction>& refused,
                                       const std::function<bool(const Shortcut&)>& systemUses) {
    const auto it = shortcuts.find(action);
    if (it == shortcuts.end())
        return std::nullopt;
    // When both apply, this one wins: its text offers taking over the system's shortcuts as a way
    // out.
    if (std::holds_alternative<Shortcut::Key>(it->second.input) && systemUses(it->second))
        return kSystemUsesKeyWarning;
    if (refused.count(action))
        return kRefusedWarning;
    return std::nullopt;
}

} // namespace orbel::vistrel
