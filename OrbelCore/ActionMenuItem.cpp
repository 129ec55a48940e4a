#include "ActionMenuItem.h"

#include "SymbolIcons.h"

#include "Platform/KeyCodes.h"

#include <QKeySequence>

namespace orbel {

namespace {

enum class KeyScope { ownMenu, global };

// In our own menus ⌘ is Ctrl and ⌃ Super, as for every in-app command; global shortcuts keep
// their stored keys (⌘ is Super, ⌃ Ctrl).
QKeySequence shortcutFor(const QString& key, platform::ModifierFlags modifiers, KeyScope scope) {
    if (key.isEmpty())
        return {};
    // The keys to press, as the platform reports them (control is Ctrl, command Super).
    const auto held = scope == KeyScope::global ? modifiers : platform::inAppModifiers(modifiers);
    int combined = 0;
    if (held & platform::ModifierFlag::command)
        combined |= Qt::META;
    if (held & platform::ModifierFlag::option)
        combined |= Qt::ALT;
    if (held & platform::ModifierFlag::control)
        combined |= Qt::CTRL;
    if (held & platform::ModifierFlag::shift)
        combined |= Qt::SHIFT;
    const QKeySequence base(key.toUpper());
    if (base.isEmpty())
        return {};
    return QKeySequence(base[0].key() | combined);
}

} // namespace

ActionMenuItem::ActionMenuItem(const QString& title, const std::optional<QString>& symbol, const QString& key,
                               platform::ModifierFlags modifiers, std::function<void()> handler,
                               QObject* parent)
    : QAction(title, parent), m_handler(std::move(handler)), m_key(key), m_modifiers(modifiers) {
    setShortcut(shortcutFor(key, modifiers, KeyScope::ownMenu));
    if (symbol)
        setIcon(SymbolIcons::icon(*symbol));
    connect(this, &QAction::triggered, this, &ActionMenuItem::fire);
}

void ActionMenuItem::markGlobalShortcut() {
    setShortcut(shortcutFor(m_key, m_modifiers, KeyScope::global));
}

void ActionMenuItem::fire() {
    if (m_handler)
        m_handler();
}

} // namespace orbel
