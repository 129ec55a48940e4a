#pragma once

#include "Platform/Handle.h"
#include "VistrelKit/Settings/CaptureAction.h"

#include <functional>

class QMenu;

namespace orbel::vistrel {

class AppSettings;
class VaralStore;

// The screenshot tool's entries in the status menu: the screen-recording warning while the
// permission is missing, the six captures, the varal's submenu and opening an image.
class VistrelMenu {
public:
    // The status menu closes before a capture starts, so a capture waits this long.
    static constexpr double kActionDelaySeconds = 0.15;

    VistrelMenu(const AppSettings& settings, const VaralStore& store)
        : m_settings(settings), m_store(store) {}

    // Runs the chosen action.
    std::function<void(CaptureAction)> onAction;
    std::function<void()> onOpenImage;
    std::function<void()> onClearVaral;

    // Built anew at each opening of the menu, so the shortcuts, the count and the permission
    // shown are the current ones. A key shortcut becomes the entry's key equivalent; a mouse
    // shortcut is added to its title.
    void append(QMenu* menu);

private:
    void addActionItem(QMenu* menu, CaptureAction action, const QString& title, const QString& symbol);
    void performLater(CaptureAction action);

    const AppSettings& m_settings;
    const VaralStore& m_store;
    platform::Handle m_pendingAction;
};

} // namespace orbel::vistrel
