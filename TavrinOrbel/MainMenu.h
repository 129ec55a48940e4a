#pragma once

#include <QList>

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace orbel {

// What the main menu's items ask for. They have no fixed receiver: each goes to the first
// responder that answers it, from the focused view outwards, then the application itself.
enum class MenuAction {
    openSettings,
    hide,
    terminate,
    saveToFolder,
    saveAs,
    performClose,
    undo,
    redo,
    cut,
    copy,
    paste,
    deleteSelection,
    selectAll,
    zoomIn,
    zoomOut,
    zoomToFit,
    performMiniaturize,
};

// Implemented by views and windows that answer menu actions (the screenshot editor's save,
// undo and zoom among them).
class MenuActionResponder {
public:
    virtual ~MenuActionResponder() = default;
    virtual bool canPerform(MenuAction action) const = 0;
    virtual void perform(MenuAction action) = 0;
};

// The application's five menus. Our regular windows show them in a menu bar of their own, the
// way this desktop places menus; items no responder answers are disabled when a menu opens.
class MainMenu {
public:
    MainMenu() = delete;

    // Builds the menus once; `openSettings` answers "Ajustes…" when no view does.
    static void install(std::function<void()> openSettings);
    // A menu bar with the five menus, for a regular window of ours.
    static QMenuBar* createMenuBar(QWidget* window);
    // The five menus in order (empty before install).
    static QList<QMenu*> menus();

    // Sends the action along the chain; false when nothing answered it.
    static bool send(MenuAction action);
    static bool canSend(MenuAction action);
};

} // namespace orbel
