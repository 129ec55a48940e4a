#pragma once

#include "../InputMonitors.h"
#include "X11EventStream.h"

#include <map>
#include <memory>
#include <optional>

namespace orbel::platform::linuxbackend {

// Mouse-button shortcuts as passive button grabs on the root window, made on a connection of
// our own that stays open: the X server then hands a grabbed press and its release to us alone,
// and keeps doing so for a press already taken when the grab is given back before its release.
class X11ButtonGrabber {
public:
    using ButtonCombo = InputMonitors::ButtonCombo;

    X11ButtonGrabber();

    // Every combination is refused when there is no display.
    InputMonitors::ButtonGrab grab(const std::vector<ButtonCombo>& combos,
                                   std::function<void(const ButtonCombo&)> onPress);
    // Drag grabs freeze the pointer at a press until the tap has decided: a swallowed press
    // keeps the pointer grabbed, so moves and releases come here until the last button is up; a
    // passed one is replayed to the window under the pointer as if nothing had grabbed it.
    InputMonitors::ButtonGrab grabDrags(const std::vector<ButtonCombo>& combos,
                                        InputMonitors::ButtonDragTap tap);

    // X numbers the wheel 4 to 7, so the extra buttons (3 and up) come after it.
    static std::uint8_t xButton(int button);

private:
    struct Grab {
        std::vector<ButtonCombo> combos;
        std::function<void(const ButtonCombo&)> onPress;
        // Set for drag grabs instead of onPress.
        InputMonitors::ButtonDragTap tap;
    };

    InputMonitors::ButtonGrab add(const std::vector<ButtonCombo>& combos, Grab grab);
    bool grabOne(xcb_connection_t* connection, const ButtonCombo& combo, bool drag);
    void ungrabOne(xcb_connection_t* connection, const ButtonCombo& combo);
    void release(std::uint64_t key);
    void handle(const xcb_generic_event_t& event);
    void handleDrag(const xcb_generic_event_t& event);
    // Root coordinates to the top-left space of the primary screen.
    static QPointF location(std::int16_t rootX, std::int16_t rootY);

    X11EventStream m_stream;
    xcb_window_t m_root = 0;
    std::uint16_t m_numLock = 0;
    std::map<std::uint64_t, Grab> m_grabs;
    std::uint64_t m_nextKey = 1;
    // The drag grab that took the press being dragged (it may be gone since).
    std::optional<std::uint64_t> m_dragOwner;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::platform::linuxbackend
