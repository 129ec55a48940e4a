#pragma once

#include "Platform/Handle.h"
#include "Platform/HotKeys.h"
#include "Platform/InputMonitors.h"
#include "Shortcut.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace orbel {
class AppContext;
}

namespace orbel::vistrel {

// Puts the screenshot tool's shortcut map in force: key shortcuts in the desktop's hot-key
// dispatcher under the tool's own signature, mouse-button shortcuts as a grab that takes the
// press and its release away from every program (or, without the trust to do that, by watching
// presses, which then also reach the program under the pointer). One per context:
// context.model<ShortcutCenter>(). Main thread only.
class ShortcutCenter {
public:
    static constexpr std::uint32_t kSignature = platform::fourCharCode("VSTR");

    explicit ShortcutCenter(AppContext& context);
    ShortcutCenter(const ShortcutCenter&) = delete;
    ShortcutCenter& operator=(const ShortcutCenter&) = delete;

    // Runs on the main thread, in a later turn, at each press of a shortcut in force.
    void setOnTrigger(std::function<void(CaptureAction)> onTrigger) { m_onTrigger = std::move(onTrigger); }

    // Replaces whatever was in force with the map. Answers the actions the desktop refused (a key
    // or a button another program holds); empty while suspended, when nothing is put in force.
    std::set<CaptureAction> apply(const ShortcutMap& shortcuts);
    // Releases every hot key and the mouse-button monitor; the map last applied is kept.
    void unregisterAll();
    // Rebuilds the mouse-button monitor for the mouse shortcuts last put in force, as the trust
    // to take presses away stands now.
    void installMouseMonitor();

    // Counted, so that each recorder that suspends the centre resumes it once, and the centre
    // stays suspended until the last one has. Neither registers nor releases anything.
    void suspend() { ++m_suspensions; }
    void resume() {
        if (m_suspensions > 0)
            --m_suspensions;
    }
    bool isSuspended() const { return m_suspensions > 0; }

    // The map last given to apply.
    const ShortcutMap& current() const { return m_current; }

private:
    void installHandlerIfNeeded();
    bool handlePress(const platform::HotKeyID& pressed);
    void removeMouseMonitor();
    std::optional<CaptureAction> mouseAction(int button, platform::ModifierFlags modifiers) const;
    void trigger(CaptureAction action);
    void triggerLater(CaptureAction action);

    std::function<void(CaptureAction)> m_onTrigger;
    std::map<CaptureAction, platform::Handle> m_hotKeys;
    platform::Handle m_handler;
    bool m_handlerInstalled = false;
    ShortcutMap m_current;
    ShortcutMap m_mouseShortcuts;
    // The actions whose button the desktop refused at the monitor's last rebuild.
    std::set<CaptureAction> m_refusedButtons;
    platform::Handle m_mouseMonitor;
    int m_suspensions = 0;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::vistrel
