#pragma once

#include "../InputMonitors.h"
#include "../Shared/ClaimChain.h"
#include "../Shared/ObserverTable.h"

#include <QObject>

#include <memory>
#include <optional>
#include <set>

class QKeyEvent;

namespace orbel::platform {
class KeyboardLayout;
}

namespace orbel::platform::linuxbackend {

class X11ButtonGrabber;
class X11KeyGrabber;
class XInputKeyWatcher;
class XInputMouseWatcher;

// Input inside our own windows, seen through an application-wide Qt event filter.
class QtInputMonitors : public QObject, public InputMonitors {
public:
    explicit QtInputMonitors(std::shared_ptr<KeyboardLayout> layout);
    ~QtInputMonitors() override;

    Handle addLocalKeyMonitor(LocalKeyMonitor monitor) override;
    Handle addLocalMouseDownMonitor(std::function<void(const MouseDown&)> monitor) override;
    Handle addGlobalMouseDownMonitor(std::function<void(int button)> monitor) override;
    Handle addGlobalKeyDownMonitor(std::function<void(const KeyEvent&)> monitor) override;
    bool keyboardHeldElsewhere() override;
    Handle addLocalOtherMouseMonitor(LocalOtherMouseMonitor monitor) override;
    ButtonGrab grabButtons(const std::vector<ButtonCombo>& combos,
                           std::function<void(const ButtonCombo&)> onPress) override;
    ButtonGrab grabButtonDrags(const std::vector<ButtonCombo>& combos, ButtonDragTap tap) override;
    Handle addGlobalLeftDragMonitor(std::function<void()> monitor) override;
    Handle addGlobalLeftUpMonitor(std::function<void()> monitor) override;
    KeyGrab grabKeys(const std::vector<KeyCombo>& combos, KeyTap tap) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the monitors about a key press; true when one swallowed it.
    bool offerKey(const QKeyEvent& event);

    std::shared_ptr<KeyboardLayout> m_layout;
    ClaimChain<KeyEvent> m_localKeyMonitors{ClaimChain<KeyEvent>::Order::newestFirst};
    // A key reaches the window twice, as a shortcut override and then as a key press; the
    // monitors' answer to the first is kept for the second.
    struct Decision {
        quint64 timestamp = 0;
        int key = 0;
        quint32 scanCode = 0;
        bool swallow = false;
    };
    std::optional<Decision> m_pending;
    bool m_filterInstalled = false;
    void installFilter();
    void globalPress(int xButton);

    ObserverTable<void(const MouseDown&)> m_localMouse;
    ClaimChain<OtherMouseDown> m_otherMouseMonitors{ClaimChain<OtherMouseDown>::Order::newestFirst};
    // Buttons whose press a monitor swallowed: their release goes too.
    std::set<int> m_swallowedButtons;
    // True when the press or release of an other button is kept from the window.
    bool filterOtherMouse(QEvent* event);
    ObserverTable<void(int)> m_globalMouse;
    std::unique_ptr<XInputMouseWatcher> m_watcher;
    ObserverTable<void(const KeyEvent&)> m_globalKeys;
    std::unique_ptr<XInputKeyWatcher> m_keyWatcher;
    std::unique_ptr<X11ButtonGrabber> m_buttonGrabber;
    std::unique_ptr<X11KeyGrabber> m_keyGrabber;

    Handle addLeftMonitor(ObserverTable<void()>& table, std::function<void()> monitor);
    ObserverTable<void()> m_leftDrag;
    ObserverTable<void()> m_leftUp;
    std::unique_ptr<XInputMouseWatcher> m_leftWatcher;
    bool m_leftHeld = false;
};

} // namespace orbel::platform::linuxbackend
