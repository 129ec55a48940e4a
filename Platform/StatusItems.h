#pragma once

#include "ModifierFlags.h"

#include <QIcon>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace orbel::platform {

struct StatusClick {
    enum class Button { left, right };
    Button button = Button::left;
    // Modifier keys held at the click.
    ModifierFlags modifiers = 0;
};

// One icon in the desktop's status area (the menu bar's status items).
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // A mask icon is a template: the item draws it in the colour that stands out on the
    // desktop's status area.
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // A short text after the icon; empty for none. A tray, whose icons are small squares, shows
    // the text's first word alone in place of the icon, as large as the square allows.
    virtual void setTitle(const QString& text) = 0;
    virtual void setHighlighted(bool highlighted) = 0;
    // Shows the menu at the item and returns when it has closed.
    virtual void popUpMenu(QMenu* menu) = 0;
    // Where the item is on screen (y up), when the desktop tells.
    virtual std::optional<QRectF> anchorRect() const = 0;
    // The window of ours the item is drawn in, when the desktop has us draw it.
    virtual QWidget* window() const = 0;

    std::function<void(const StatusClick&)> onClick;
};

class StatusItems {
public:
    virtual ~StatusItems() = default;
    // The item shows until it is destroyed.
    virtual std::unique_ptr<StatusItem> createItem() = 0;
};

} // namespace orbel::platform
