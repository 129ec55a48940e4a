#pragma once

#include "X11EventStream.h"

#include <functional>

namespace orbel::platform::linuxbackend {

// Drags of other clients, seen through the owner of the XdndSelection (XFixes tells of every new
// owner): each new drag is asked for its "text/uri-list" and counted once the answer is in, so
// that whoever sees the count change can ask at once whether the drag carries files.
class XdndDragWatcher {
public:
    // `isOwnDrag` answers whether a new owner is a drag of this program, which is not counted.
    explicit XdndDragWatcher(std::function<bool()> isOwnDrag);

    // False when there is no display or it lacks XFixes.
    bool start();

    int changeCount() const { return m_changeCount; }
    bool offersFiles() const { return m_offersFiles; }

private:
    void handle(const xcb_generic_event_t& event);
    void askForUris(xcb_timestamp_t time);
    void readUris();
    void finishDrag(bool offersFiles);

    std::function<bool()> m_isOwnDrag;
    X11EventStream m_stream;
    int m_fixesEventBase = 0;
    xcb_window_t m_requestor = 0;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_uriList = 0;
    xcb_atom_t m_property = 0;
    bool m_awaitingAnswer = false;
    int m_changeCount = 0;
    bool m_offersFiles = false;
};

} // namespace orbel::platform::linuxbackend
