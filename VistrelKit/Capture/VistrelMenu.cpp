/*
 * Fills a menu with the tool's entries from the permission, settings and store as they stand at
 * that moment. The captures and the show or hide entry go through addActionItem(), which attaches
 * the configured shortcut, and choosing one passes through performLater() to onAction. The clear
 * and open-image entries call their callbacks without that delay. Each callback is looked up when
 * it is needed, so it may be set after the menu is filled, and an unset one does nothing.
 */
#include "VistrelMenu.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/KeyboardLayout.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include <QMenu>

namespace orbel::vistrel {

namespace {

constexpr CaptureAction kCaptureItems[] = {CaptureAction::area,    CaptureAction::window,
                                           CaptureAction::element, CaptureAction::screen,
                                           CaptureAction::text,    CaptureAction::record};

} // namespace

// The entries' functions capture `this`, so this object must outlive them.
void VistrelMenu::append(QMenu* menu) {
    if (!platform::service<platform::Permissions>().screenCaptureAllowed()) {
        auto* warning = new ActionMenuItem(
            QStringLiteral("⚠︎ Permitir Gravação de Tela…"), std::nullopt, QString(), 0,
            [] { SystemPermission(SystemPermission::screenRecording).request(); }, menu);
        warning->setToolTip(QStringLiteral("Sem essa permissão, o Orbel não consegue capturar a tela."));
        menu->addAction(warning);
    }
    for (CaptureAction action : kCaptureItems)
        addActionItem(menu, action, title(action), symbol(action));

    // Read once, so the submenu's title and the enabling of its clear entry agree.
    const qsizetype count = m_store.items().size();
    auto* varal =
        new QMenu(count > 0 ? QStringLiteral("Varal (%1)").arg(count) : QStringLiteral("Varal vazio"), menu);
    varal->setIcon(SymbolIcons::icon(symbol(CaptureAction::toggleVaral)));
    const bool hidden = m_settings.values().varalHidden;
    addActionItem(varal, CaptureAction::toggleVaral,
                  hidden ? QStringLiteral("Mostrar o varal") : QStringLiteral("Ocultar o varal"),
                  hidden ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
    auto* clear = new ActionMenuItem(
        QStringLiteral("Limpar o varal"), QStringLiteral("trash"), QString(), 0,
        [this] {
            if (onClearVaral)
                onClearVaral();
        },
        varal);
    clear->setEnabled(count > 0);
    varal->addAction(clear);
    menu->addMenu(varal);

    menu->addAction(new ActionMenuItem(
        QStringLiteral("Abrir imagem no editor…"), QStringLiteral("photo"), QString(), 0,
        [this] {
            if (onOpenImage)
                onOpenImage();
        },
        menu));
}

// Starts from the plain title and no key; a shortcut then fills either the key equivalent or a
// suffix to the title, not both.
void VistrelMenu::addActionItem(QMenu* menu, CaptureAction action, const QString& title,
                                const QString& symbol) {
    QString itemTitle = title;
    QString key;
    platform::ModifierFlags modifiers = 0;
    const auto& shortcuts = m_settings.values().shortcuts;
    // An action without a shortcut skips this and keeps its plain title and empty key.
    if (const auto it = shortcuts.find(action); it != shortcuts.end()) {
        const Shortcut& shortcut = it->second;
        // Null when the input is not a key; the equivalent below is then empty too, which leads to
        // the branch that extends the title.
        const auto* pressed = std::get_if<Shortcut::Key>(&shortcut.input);
        // A mouse button, or a key a menu cannot show (Print), is named in the title instead.
        if (const auto equivalent =
                pressed ? KeyboardLayout::menuKeyEquivalent(pressed->code) : std::nullopt) {
            key = *equivalent;
            // Bits outside shortcutMask are dropped before they reach the menu.
            modifiers = platform::ModifierFlags(shortcut.modifiers & platform::ModifierFlag::shortcutMask);
        } else {
            itemTitle += QStringLiteral("  (%1)").arg(shortcut.displayString());
        }
    }
    auto* item = new ActionMenuItem(
        itemTitle, symbol, key, modifiers, [this, action] { performLater(action); }, menu);
    item->setData(rawValue(action));
    item->markGlobalShortcut();
    menu->addAction(item);
}

// Waits 0.15 s, then calls onAction if it is set by then. The handle of the pending call is kept
// in a single member, which the next choice overwrites.
void VistrelMenu::performLater(CaptureAction action) {
    m_pendingAction = platform::service<platform::Scheduler>().after(platform::Duration(kActionDelaySeconds),
                                                                     [this, action] {
                                                                         if (onAction)
                                                                             onAction(action);
                                                                     });
}

} // namespace orbel::vistrel
