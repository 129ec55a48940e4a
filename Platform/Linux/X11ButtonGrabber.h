#pragma once

#include "../InputMonitors.h"
#include "X11EventStream.h"

#include <map>
#include <memory>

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

    // X numbers the wheel 4 to 7, so the extra buttons (3 and up) come after it.
    static std::uint8_t xButton(int button);

private:
    struct Grab {
        std::vector<ButtonCombo> combos;
        std::function<void(const ButtonCombo&)> onPress;
    };

    bool grabOne(xcb_connection_t* connection, const ButtonCombo& combo);
    void ungrabOne(xcb_connection_t* connection, const ButtonCombo& combo);
    void release(std::uint64_t key);
    void handle(const xcb_generic_event_t& event);

    X11EventStream m_stream;
    xcb_window_t m_root = 0;
    std::uint16_t m_numLock = 0;
    std::map<std::uint64_t, Grab> m_grabs;
    std::uint64_t m_nextKey = 1;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::platform::linuxbackend
