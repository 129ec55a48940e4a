#include "VistrelMenu.h"

#include "OrbelCore/ActionMenuItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/KeyboardLayout.h"

#include <QMenu>

namespace orbel::vistrel {

void VistrelMenu::append(QMenu* menu) const {
    for (CaptureAction action : allCases<CaptureAction>()) {
        QString itemTitle = title(action);
        QString key;
        platform::ModifierFlags modifiers = 0;
        const auto& shortcuts = m_settings.values().shortcuts;
        if (const auto it = shortcuts.find(action); it != shortcuts.end()) {
            const Shortcut& shortcut = it->second;
            if (const auto* pressed = std::get_if<Shortcut::Key>(&shortcut.input)) {
                if (const auto equivalent = KeyboardLayout::menuKeyEquivalent(pressed->code)) {
                    key = *equivalent;
                    modifiers =
                        platform::ModifierFlags(shortcut.modifiers & platform::ModifierFlag::shortcutMask);
                }
            } else {
                itemTitle += QStringLiteral("  (%1)").arg(shortcut.displayString());
            }
        }
        auto* item = new ActionMenuItem(
            itemTitle, symbol(action), key, modifiers,
            [onAction = onAction, action] {
                if (onAction)
                    onAction(action);
            },
            menu);
        item->markGlobalShortcut();
        menu->addAction(item);
    }
}

} // namespace orbel::vistrel
