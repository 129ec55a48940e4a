/*
 * Fills a status menu with entries that match the model's state at the moment of the call. The
 * entries are not updated afterwards, so a caller that wants current ones has to build the menu
 * again. Actions reach the model through a weak pointer, and a menu that outlives it does nothing.
 */
#include "AwakeMenuItems.h"

#include "AwakeModel.h"
#include "AwakeTexts.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/SymbolIcons.h"

#include <QMenu>
#include <QPointer>

namespace orbel::awake {

namespace {

// An item without symbol or key that runs `act` on the model while it still exists.
ActionMenuItem* modelItem(const QString& title, const std::optional<QString>& symbol, AwakeModel& model,
                          std::function<void(AwakeModel&)> act, QObject* parent) {
    return new ActionMenuItem(
        title, symbol, "", 0,
        [weak = QPointer<AwakeModel>(&model), act = std::move(act)] {
            if (weak)
                act(*weak);
        },
        parent);
}

QMenu* submenu(QMenu* menu, const QString& title, const QString& symbol) {
    // QAction::setMenu() takes no ownership, so the submenu is parented to the outer menu and goes
    // with it.
    auto* sub = new QMenu(menu);
    auto* head = new QAction(SymbolIcons::icon(symbol), title, menu);
    head->setMenu(sub);
    menu->addAction(head);
    return sub;
}

} // namespace

void appendAwakeItems(AwakeModel& model, QMenu* menu) {
    auto* state = new QAction(SymbolIcons::icon(model.isAwake() ? "cup.and.saucer.fill" : "moon.zzz"),
                              model.statusLine(), menu);
    // Disabled because it only shows the status text.
    state->setEnabled(false);
    menu->addAction(state);

    // Tests the hand state, not isAwake(): while only automatic reasons hold, the menu still
    // offers to switch on by hand.
    if (model.isActive()) {
        menu->addAction(modelItem(
            "Deixar o computador dormir", QString("moon"), model, [](AwakeModel& m) { m.deactivate(); },
            menu));
        if (model.endsAt()) {
            QMenu* extend = submenu(menu, "Estender", "plus.circle");
            for (int minutes : {15, 30, 60})
                extend->addAction(modelItem(
                    "+ " + menuDurationText(minutes), std::nullopt, model,
                    [minutes](AwakeModel& m) { m.extend(minutes); }, extend));
            // activate() without minutes replaces the running period with an open-ended one.
            extend->addAction(modelItem(
                "Até desligar", std::nullopt, model, [](AwakeModel& m) { m.activate(std::nullopt); },
                extend));
        }
        return;
    }
    menu->addAction(modelItem(
        "Manter acordado", QString("infinity"), model, [](AwakeModel& m) { m.activate(std::nullopt); },
        menu));
    QMenu* durations = submenu(menu, "Manter acordado por…", "timer");
    for (int minutes : AwakeModel::durations())
        durations->addAction(modelItem(
            menuDurationText(minutes), std::nullopt, model, [minutes](AwakeModel& m) { m.activate(minutes); },
            durations));
}

} // namespace orbel::awake
