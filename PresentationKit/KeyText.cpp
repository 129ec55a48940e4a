#include "KeyText.h"

#include "OrbelCore/KeyNames.h"
#include "Platform/KeyCodes.h"

#include <set>

namespace orbel::presentation::KeyText {

namespace {
// Command, Shift, Caps Lock, Option, Control (left and right) and Fn: held, they show with the
// next key instead.
bool isModifierKey(std::uint16_t keyCode) {
    return keyCode >= 54 && keyCode <= 63;
}
} // namespace

std::optional<ShownKey> describe(const platform::KeyEvent& key) {
    using namespace platform::ModifierFlag;
    if (isModifierKey(key.keyCode))
        return std::nullopt;
    const platform::ModifierFlags held = key.modifiers & shortcutMask;
    if (held & (control | option | command)) {
        // A key bound for a moment has no position to name; what it types names it.
        const QString name = key.keyCode == platform::KeyCode::unplaced ? key.characters.toUpper()
                                                                        : KeyNames::displayName(key.keyCode);
        return ShownKey{KeyNames::combination(held, name), false};
    }
    const auto& named = KeyNames::specialKeyNames();
    if (key.keyCode != platform::KeyCode::space && named.contains(key.keyCode))
        return ShownKey{KeyNames::combination(held & shift, named.at(key.keyCode)), false};
    // Space after a dead key types the accent itself ("'" after ´ on us intl), not a space.
    if (key.keyCode == platform::KeyCode::space && key.characters == QLatin1String(" "))
        return ShownKey{QStringLiteral("␣"), true};
    if (key.characters.isEmpty())
        return std::nullopt;
    return ShownKey{key.characters, true};
}

} // namespace orbel::presentation::KeyText
