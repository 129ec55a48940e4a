#pragma once

#include "../InputMonitors.h"
#include "../Shared/ClaimChain.h"
#include "../Shared/ObserverTable.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::sim {

// Input injected by tests. Events arrive through the scheduler's post, like real ones.
class SimInputMonitors : public InputMonitors {
public:
    explicit SimInputMonitors(std::shared_ptr<Scheduler> scheduler);

    Handle addLocalKeyMonitor(LocalKeyMonitor monitor) override;
    Handle addLocalMouseDownMonitor(std::function<void(const MouseDown&)> monitor) override;
    Handle addGlobalMouseDownMonitor(std::function<void(int button)> monitor) override;
    Handle addGlobalKeyDownMonitor(std::function<void(const KeyEvent&)> monitor) override;
    bool keyboardHeldElsewhere() override { return keyboardHeld; }
    Handle addLocalOtherMouseMonitor(LocalOtherMouseMonitor monitor) override;
    ButtonGrab grabButtons(const std::vector<ButtonCombo>& combos,
                           std::function<void(const ButtonCombo&)> onPress) override;
    ButtonGrab grabButtonDrags(const std::vector<ButtonCombo>& combos, ButtonDragTap tap) override;
    Handle addGlobalLeftDragMonitor(std::function<void()> monitor) override;
    Handle addGlobalLeftUpMonitor(std::function<void()> monitor) override;
    KeyGrab grabKeys(const std::vector<KeyCombo>& combos, KeyTap tap) override;

    // Hooks.
    // Another program holds the whole keyboard.
    bool keyboardHeld = false;
    // Key combinations another program holds: grabbing them is refused.
    std::vector<KeyCombo> keysHeldElsewhere;
    std::vector<KeyCombo> grabbedKeys() const;
    // A key event anywhere on the desktop, at once: the tap whose grab holds the key with exactly
    // these modifiers sees it (a release goes to the tap that took its press); what the taps
    // pass, or none holds, reaches the focused window and is kept in keyEventsReachingApp.
    Disposition sendKey(const KeyTapEvent& event);
    std::vector<KeyTapEvent> keyEventsReachingApp;
    // A key goes down in one of our windows.
    void pressKey(std::uint16_t keyCode, ModifierFlags modifiers = 0, QString characters = {});
    bool hasLocalKeyMonitors() const { return !m_localKeyMonitors.isEmpty(); }
    // A mouse button pressed in one of our windows, or in another program.
    void pressMouse(int button, QWidget* window);
    void pressMouseElsewhere(int button);
    // A key goes down in another program.
    void pressKeyElsewhere(const KeyEvent& key);
    std::size_t globalKeyMonitorCount() const { return m_globalKeys->size(); }
    // The left button moves while held, or goes up, anywhere.
    void dragLeftMouse();
    void releaseLeftMouse();
    std::size_t leftMouseMonitorCount() const { return m_leftDrag->size() + m_leftUp->size(); }
    std::size_t mouseMonitorCount() const { return m_localMouse->size() + m_globalMouse->size(); }
    // Keys a monitor swallowed, and keys that reached the window below.
    std::vector<KeyEvent> swallowedKeys;
    std::vector<KeyEvent> keysReachingApp;
    // A button other than the left and right ones goes down in one of our windows; the presses
    // that got through to the window are kept.
    void pressOtherMouse(int button, ModifierFlags modifiers = 0);
    std::vector<OtherMouseDown> otherMouseReachingApp;
    // Button combinations another program holds: grabbing them is refused.
    std::vector<ButtonCombo> buttonsHeldElsewhere;
    // A mouse button goes down, or up, outside our windows, with the modifiers held.
    // The location is in the top-left space.
    void pressButton(int button, ModifierFlags modifiers, QPointF location = {});
    void releaseButton(int button, QPointF location = {});
    // The pointer moves to the location with a button held.
    void dragPointer(QPointF location);
    std::vector<ButtonCombo> grabbedButtons() const;
    std::vector<ButtonCombo> dragGrabbedButtons() const;
    // Button presses and releases that reached the program under the pointer.
    struct ButtonEvent {
        int button = 0;
        bool down = false;
        friend bool operator==(const ButtonEvent&, const ButtonEvent&) = default;
    };
    std::vector<ButtonEvent> buttonEventsReachingApp;

private:
    std::shared_ptr<Scheduler> m_scheduler;
    ClaimChain<KeyEvent> m_localKeyMonitors{ClaimChain<KeyEvent>::Order::newestFirst};
    ClaimChain<OtherMouseDown> m_otherMouseMonitors{ClaimChain<OtherMouseDown>::Order::newestFirst};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<ObserverTable<void(const MouseDown&)>> m_localMouse =
        std::make_shared<ObserverTable<void(const MouseDown&)>>();
    std::shared_ptr<ObserverTable<void(int)>> m_globalMouse = std::make_shared<ObserverTable<void(int)>>();
    std::shared_ptr<ObserverTable<void(const KeyEvent&)>> m_globalKeys =
        std::make_shared<ObserverTable<void(const KeyEvent&)>>();
    struct ButtonGrabs {
        std::uint64_t next = 1;
        std::map<std::uint64_t, std::pair<std::vector<ButtonCombo>, std::function<void(const ButtonCombo&)>>>
            grabs;
        // Like a real grab, a taken press keeps its release, whatever happens to the grab meanwhile.
        std::set<int> takenButtons;
        std::map<std::uint64_t, std::pair<std::vector<ButtonCombo>, ButtonDragTap>> dragTaps;
        // The tap that took the press being dragged (it may be gone), and the buttons held since.
        std::optional<std::uint64_t> dragOwner;
        std::set<int> dragButtons;
    };
    // Hands the event to the tap that took the drag, while that tap is still there.
    void tellDragOwner(const ButtonDragEvent& event);
    // Puts the combinations no other program holds into the table under a new key.
    template <typename Table>
    ButtonGrab addGrab(Table ButtonGrabs::*table, const std::vector<ButtonCombo>& combos,
                       typename Table::mapped_type::second_type callback);
    template <typename Table> static std::vector<ButtonCombo> combosIn(const Table& table);
    std::shared_ptr<ButtonGrabs> m_buttonGrabs = std::make_shared<ButtonGrabs>();
    struct KeyGrabs {
        std::uint64_t next = 1;
        std::map<std::uint64_t, std::pair<std::vector<KeyCombo>, KeyTap>> taps;
        // The tap that took each held key's press.
        std::map<std::uint16_t, std::uint64_t> takenKeys;
    };
    std::shared_ptr<KeyGrabs> m_keyGrabs = std::make_shared<KeyGrabs>();
    std::shared_ptr<ObserverTable<void()>> m_leftDrag = std::make_shared<ObserverTable<void()>>();
    std::shared_ptr<ObserverTable<void()>> m_leftUp = std::make_shared<ObserverTable<void()>>();
};

} // namespace orbel::platform::sim
