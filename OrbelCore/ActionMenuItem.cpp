#include "ActionMenuItem.h"

#include "SymbolIcons.h"

#include <QKeySequence>

namespace orbel {

namespace {

enum class KeyScope { ownMenu, global };

// In our own menus ⌘ is Ctrl, as everywhere on this desktop; global shortcuts keep ⌘ as Super,
// so ⌃ stays Ctrl.
QKeySequence shortcutFor(const QString& key, platform::ModifierFlags modifiers, KeyScope scope) {
    if (key.isEmpty())
        return {};
    const bool global = scope == KeyScope::global;
    int combined = 0;
    if (modifiers & platform::ModifierFlag::command)
        combined |= global ? Qt::META : Qt::CTRL;
    if (modifiers & platform::ModifierFlag::option)
        combined |= Qt::ALT;
    if (modifiers & platform::ModifierFlag::control)
        combined |= global ? Qt::CTRL : Qt::META;
    if (modifiers & platform::ModifierFlag::shift)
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
