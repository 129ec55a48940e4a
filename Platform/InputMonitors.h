#pragma once

#include "Handle.h"
#include "KeyEvent.h"
#include "ModifierFlags.h"

#include <QPointF>

#include <cstdint>

#include <functional>
#include <vector>

class QWidget;

namespace orbel::platform {

// Watching keyboard and mouse input.
class InputMonitors {
public:
    enum class Disposition { pass, swallow };
    using LocalKeyMonitor = std::function<Disposition(const KeyEvent&)>;

    virtual ~InputMonitors() = default;

    // Sees every key going down in any of this program's windows, on the main thread, before
    // the window does. The newest monitor is asked first; a swallowed key reaches no other
    // monitor, no window and no menu shortcut.
    virtual Handle addLocalKeyMonitor(LocalKeyMonitor monitor) = 0;

    // Mouse buttons in the product's numbering: 0 left, 1 right, 2 middle, 3 and up the others.
    struct MouseDown {
        int button = 0;
        // The window of ours the press happened in.
        QWidget* window = nullptr;
    };
    // Sees every mouse-button press in this program's windows; the press goes on unchanged.
    virtual Handle addLocalMouseDownMonitor(std::function<void(const MouseDown&)> monitor) = 0;
    // A press of a mouse button other than the left and right ones, in one of this program's
    // windows, with the shortcut modifiers held (ModifierFlag::shortcutMask bits only).
    struct OtherMouseDown {
        int button = 2;
        ModifierFlags modifiers = 0;
    };
    using LocalOtherMouseMonitor = std::function<Disposition(const OtherMouseDown&)>;
    // Sees those presses before the window does; the newest monitor is asked first. A swallowed
    // press reaches no other monitor and no window, and neither does its release.
    virtual Handle addLocalOtherMouseMonitor(LocalOtherMouseMonitor monitor) = 0;

    // Sees mouse-button presses meant for other programs; the press goes on unchanged. An
    // inactive handle when the desktop does not allow watching them.
    virtual Handle addGlobalMouseDownMonitor(std::function<void(int button)> monitor) = 0;
    // Sees every key going down in any program, with what it types on the current layout; the
    // key is only watched, never taken. An inactive handle when the desktop does not allow it.
    virtual Handle addGlobalKeyDownMonitor(std::function<void(const KeyEvent&)> monitor) = 0;
    // Whether another program holds the whole keyboard now (a password prompt, a screen
    // locker), so what is typed goes only to it. False when that cannot be told.
    virtual bool keyboardHeldElsewhere() = 0;

    // A mouse button (the product's numbering) held with exactly these modifiers (shortcut bits).
    struct ButtonCombo {
        int button = 0;
        ModifierFlags modifiers = 0;
        friend bool operator==(const ButtonCombo&, const ButtonCombo&) = default;
    };
    struct ButtonGrab {
        // Dropping it gives the combinations back.
        Handle handle;
        // The combinations another program holds; they are not taken.
        std::vector<ButtonCombo> refused;
    };
    // Takes presses of the combinations away from every program: `onPress` runs on the main
    // thread at each matching press, and neither the press nor its release reaches any window,
    // also when the grab is dropped (or replaced) between the two.
    virtual ButtonGrab grabButtons(const std::vector<ButtonCombo>& combos,
                                   std::function<void(const ButtonCombo&)> onPress) = 0;

    // A button of a taken press going down, the pointer moving while it is held, and buttons
    // going up. The location is in the top-left space (origin at the primary screen's top-left
    // corner, y down).
    struct ButtonDragEvent {
        enum class Kind { down, dragged, up };
        Kind kind = Kind::down;
        int button = 0;
        QPointF location;
    };
    using ButtonDragTap = std::function<Disposition(const ButtonDragEvent&)>;
    // Shows `tap` every press of the combinations outside our windows, before any program sees it.
    // A press it passes reaches the program under the pointer unchanged. A press it swallows is
    // taken: every move and button release that follows comes to the tap (further presses go
    // nowhere), and none reaches a program, until the last button goes up; also when the grab is
    // dropped meanwhile, in which case they all go nowhere.
    virtual ButtonGrab grabButtonDrags(const std::vector<ButtonCombo>& combos, ButtonDragTap tap) = 0;

    // A key (macOS virtual key code) held with exactly these modifiers (shortcut bits).
    struct KeyCombo {
        std::uint16_t keyCode = 0;
        ModifierFlags modifiers = 0;
        friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
    };
    // What a key tap sees: a taken key going down (again, while held, as a repeat) or up, or
    // the system telling that it stopped the tap for a while (it is armed again at once).
    struct KeyTapEvent {
        enum class Kind { down, up, disabledByTimeout, disabledByUserInput };
        Kind kind = Kind::down;
        std::uint16_t keyCode = 0;
        ModifierFlags modifiers = 0;
        bool isRepeat = false;
    };
    using KeyTap = std::function<Disposition(const KeyTapEvent&)>;
    struct KeyGrab {
        // Dropping it gives the keys back.
        Handle handle;
        // The combinations another program holds; they are not taken.
        std::vector<KeyCombo> refused;
    };
    // Shows `tap` every press of the combinations, wherever the keyboard focus is, before any
    // program sees it. A press it passes reaches the focused window unchanged, its release too;
    // a press it swallows reaches no one, and neither do its repeats and release unless the tap
    // passes them.
    virtual KeyGrab grabKeys(const std::vector<KeyCombo>& combos, KeyTap tap) = 0;

    // See the left button moving while held, and going up, anywhere on the desktop (also over
    // our windows and during drags); they see nothing else. Inactive handles when the desktop
    // does not allow watching them.
    virtual Handle addGlobalLeftDragMonitor(std::function<void()> monitor) = 0;
    virtual Handle addGlobalLeftUpMonitor(std::function<void()> monitor) = 0;
};

} // namespace orbel::platform
