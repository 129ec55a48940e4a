#pragma once

#include "Platform/ModifierFlags.h"

#include <QAction>

#include <functional>
#include <optional>

namespace orbel {

// A menu entry that owns the function it runs. Every tool's status-menu entries are made of it.
class ActionMenuItem : public QAction {
    Q_OBJECT
public:
    // `key` is the key equivalent ("" for none); `modifiers` are stored flag bits, applied as given.
    ActionMenuItem(const QString& title, const std::optional<QString>& symbol, const QString& key,
                   platform::ModifierFlags modifiers, std::function<void()> handler,
                   QObject* parent = nullptr);

    // The key equivalent is a global shortcut of the desktop's, which keeps ⌘ as Super and ⌃ as
    // Ctrl: shown (and matched while the menu is open) with those keys.
    void markGlobalShortcut();

    platform::ModifierFlags keyEquivalentModifiers() const { return m_modifiers; }
    const QString& keyEquivalent() const { return m_key; }

private:
    void fire();

    std::function<void()> m_handler;
    QString m_key;
    platform::ModifierFlags m_modifiers;
};

} // namespace orbel
