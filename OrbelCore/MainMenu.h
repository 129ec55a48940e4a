#pragma once

#include "MenuAction.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace orbel {

// The application's five menus. Our regular windows show them in a menu bar of their own, the
// way this desktop places menus; items no responder answers are disabled when a menu opens.
class MainMenu {
public:
    MainMenu();
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Builds the menus once; `openSettings` answers "Ajustes…" when no view does.
    void install(std::function<void()> openSettings);
    // A menu bar with the five menus, for a regular window of ours.
    QMenuBar* createMenuBar(QWidget* window) const;
    // The five menus in order (empty before install).
    QList<QMenu*> menus() const;

    // Sends the action along the chain; false when nothing answered it.
    bool send(MenuAction action);
    bool canSend(MenuAction action);

private:
    bool dispatch(MenuAction action, bool perform);
    bool applicationAnswers(MenuAction action, bool perform);

    std::function<void()> m_openSettings;
    std::vector<std::unique_ptr<QMenu>> m_menus;
};

} // namespace orbel
