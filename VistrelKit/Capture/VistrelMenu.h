#pragma once

#include "VistrelKit/Settings/CaptureAction.h"

#include <functional>

class QMenu;

namespace orbel::vistrel {

class AppSettings;

// The screenshot tool's entries in the status menu: its seven actions, each with its shortcut.
class VistrelMenu {
public:
    explicit VistrelMenu(const AppSettings& settings) : m_settings(settings) {}

    // Runs the chosen action.
    std::function<void(CaptureAction)> onAction;

    // Built anew at each opening of the menu, so the shortcuts shown are the current ones. A key
    // shortcut becomes the entry's key equivalent; a mouse shortcut is added to its title.
    void append(QMenu* menu) const;

private:
    const AppSettings& m_settings;
};

} // namespace orbel::vistrel
