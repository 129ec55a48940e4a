/*
 * Creates status items that register with their owner for as long as they live, and plays the
 * opening of a menu without displaying it. The owner must outlive its items, since each one
 * reaches back into the owner's list when destroyed.
 */
#include "SimStatusItems.h"

#include <QMenu>

#include <algorithm>

namespace orbel::platform::sim {

// Removes itself from the list of live items when destroyed.
class TrackedItem : public SimStatusItem {
public:
    explicit TrackedItem(SimStatusItems& owner) : m_owner(owner) { m_owner.m_items.push_back(this); }
    ~TrackedItem() override { std::erase(m_owner.m_items, static_cast<SimStatusItem*>(this)); }

private:
    SimStatusItems& m_owner;
};

void SimStatusItem::popUpMenu(QMenu* menu) {
    // Sent before the titles are read, so handlers that fill the menu on opening have their
    // entries recorded.
    emit menu->aboutToShow();
    lastMenu.clear();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && action->text().isEmpty())
            lastMenu << "---";
        else if (action->isSeparator())
            lastMenu << "[" + action->text() + "]";
        else
            lastMenu << action->text();
    }
    ++menusShown;
    // Runs after the titles and count are stored and before the menu is told to hide, so the hook
    // can read both.
    if (whileMenuOpen)
        whileMenuOpen(menu);
    emit menu->aboutToHide();
}

void SimStatusItem::click(StatusClick::Button button, ModifierFlags modifiers) {
    if (onClick)
        onClick(StatusClick{button, modifiers});
}

std::unique_ptr<StatusItem> SimStatusItems::createItem() {
    return std::make_unique<TrackedItem>(*this);
}

std::vector<SimStatusItem*> SimStatusItems::items() const {
    return m_items;
}

} // namespace orbel::platform::sim
