/*
 * Adds the tool's entries to a menu passed in by the caller, reading the store and the settings
 * once as it does so. An entry in the submenu keeps only the id of its clip: a click goes to
 * choose, which looks the id up in the store again and hands the clip to onChoose. Pausing and
 * clearing act on the settings and the store directly.
 */
#include "ClipboardMenu.h"

#include "AppSettings.h"
#include "HistoryStore.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/KeyNames.h"
#include "OrbelCore/SymbolIcons.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QMenu>

namespace orbel::ambrix {

namespace {
constexpr int kRecentCount = 10;
constexpr int kKeyedCount = 9;
} // namespace

ClipboardMenu::ClipboardMenu(HistoryStore& store, AppSettings& settings)
    : m_store(store), m_settings(settings) {}

QString ClipboardMenu::kindSymbol(ClipKind kind) {
    switch (kind) {
    case ClipKind::text:
        return "text.alignleft";
    case ClipKind::link:
        return "link";
    case ClipKind::color:
        return "paintpalette";
    case ClipKind::image:
        return "photo";
    case ClipKind::file:
        return "doc";
    }
    return "doc";
}

void ClipboardMenu::append(QMenu* menu) {
    const KeyCombo& hotKey = m_settings.hotKey();
    // A key code without a character gives an empty key text rather than an error.
    const QString key = KeyNames::character(hotKey.keyCode).value_or(QString()).toLower();
    auto* showHistory = new ActionMenuItem(
        "Mostrar histórico", QString("square.on.square"), key, hotKey.modifierFlags(),
        [this] {
            // After the menu has closed.
            platform::service<platform::Scheduler>().post([this] {
                if (onShowHistory)
                    onShowHistory();
            });
        },
        menu);
    showHistory->markGlobalShortcut();
    menu->addAction(showHistory);

    const QList<ClipItem>& items = m_store.items();
    auto* recent = new QAction(items.isEmpty() ? "Nenhum item copiado" : "Recentes", menu);
    recent->setIcon(SymbolIcons::icon("clock.arrow.circlepath"));
    recent->setEnabled(!items.isEmpty());
    if (!items.isEmpty()) {
        auto* submenu = new QMenu(menu);
        // With 4 entries the loop runs four times, with 30 it stops after ten.
        for (int i = 0; i < std::min<int>(kRecentCount, items.size()); ++i) {
            const ClipItem& item = items[i];
            const QString title = item.menuTitle().isEmpty() ? "(vazio)" : item.menuTitle();
            const QString symbol = item.pinned ? "pin" : kindSymbol(item.kind);
            // Index 8 gets "9"; index 9, the tenth entry, gets no key, as a single digit cannot
            // name it.
            const QString digit = i < kKeyedCount ? QString::number(i + 1) : QString();
            submenu->addAction(new ActionMenuItem(
                title, symbol, digit, 0, [this, id = item.id] { choose(id); }, submenu));
        }
        recent->setMenu(submenu);
    }
    menu->addAction(recent);

    const bool paused = m_settings.isPaused();
    // The label is fixed while the menu is built, but the click flips the flag as it stands at
    // that moment.
    menu->addAction(new ActionMenuItem(
        paused ? "Retomar captura" : "Pausar captura", QString(paused ? "play.circle" : "pause.circle"), "",
        0, [this] { m_settings.setPaused(!m_settings.isPaused()); }, menu));

    auto* clear = new ActionMenuItem(
        "Limpar histórico", QString("trash"), "", 0, [this] { m_store.clear(true); }, menu);
    // Pinned entries do not count here, so a history of nothing but pinned entries, or an empty
    // one, leaves the item disabled.
    clear->setEnabled(
        std::any_of(items.begin(), items.end(), [](const ClipItem& item) { return !item.pinned; }));
    menu->addAction(clear);
}

void ClipboardMenu::choose(const QUuid& id) {
    // The entry may have gone since the menu was built.
    for (const ClipItem& item : m_store.items()) {
        if (item.id == id) {
            if (onChoose)
                onChoose(item);
            // Leaves at once, so the loop does not go on over a list that the callback may have
            // changed.
            return;
        }
    }
}

} // namespace orbel::ambrix
