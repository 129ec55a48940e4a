#pragma once

#include "../StatusItems.h"

#include <QStringList>

#include <vector>

namespace orbel::platform::sim {

class SimStatusItem : public StatusItem {
public:
    void setIcon(const QIcon& newIcon) override { icon = newIcon; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setTitle(const QString& text) override { title = text; }
    void setHighlighted(bool on) override { highlighted = on; }
    // Records the menu as the user would see it when it opens.
    void popUpMenu(QMenu* menu) override;
    std::optional<QRectF> anchorRect() const override { return anchor; }
    QWidget* window() const override { return itemWindow; }

    // A click as the desktop would deliver it.
    void click(StatusClick::Button button = StatusClick::Button::left, ModifierFlags modifiers = 0);

    QIcon icon;
    QString toolTip;
    QString title;
    bool highlighted = false;
    std::optional<QRectF> anchor;
    // The window a desktop tray would have us draw the item in.
    QWidget* itemWindow = nullptr;
    // Titles of the last menu shown ("---" for a separator, "[title]" for a section header).
    QStringList lastMenu;
    int menusShown = 0;
    // Run while the menu is open, as a user choosing an item would.
    std::function<void(QMenu*)> whileMenuOpen;
};

class SimStatusItems : public StatusItems {
public:
    std::unique_ptr<StatusItem> createItem() override;

    // Items alive now, in creation order.
    std::vector<SimStatusItem*> items() const;

private:
    std::vector<SimStatusItem*> m_items;
    friend class TrackedItem;
};

} // namespace orbel::platform::sim
