#include "ActionMenuItem.h"

#include "SymbolIcons.h"

#include <QKeySequence>

namespace orbel {

namespace {

// In our own menus ⌘ is Ctrl, as everywhere on this desktop.
QKeySequence shortcutFor(const QString& key, platform::ModifierFlags modifiers) {
    if (key.isEmpty())
        return {};
    int combined = 0;
    if (modifiers & platform::ModifierFlag::command)
        combined |= Qt::CTRL;
    if (modifiers & platform::ModifierFlag::option)
        combined |= Qt::ALT;
    if (modifiers & platform::ModifierFlag::control)
        combined |= Qt::META;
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
    setShortcut(shortcutFor(key, modifiers));
    if (symbol)
        setIcon(SymbolIcons::icon(*symbol));
    connect(this, &QAction::triggered, this, &ActionMenuItem::fire);
}

void ActionMenuItem::fire() {
    if (m_handler)
        m_handler();
}

} // namespace orbel
