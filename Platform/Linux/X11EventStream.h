#pragma once

#include <QObject>

#include <xcb/xcb.h>

#include <functional>

class QSocketNotifier;

namespace orbel::platform::linuxbackend {

// A connection of our own to the X server for watching events, read on the main thread as they
// arrive, so that Qt's own connection and its event selection stay untouched.
class X11EventStream : public QObject {
public:
    using Setup = std::function<bool(xcb_connection_t* connection, xcb_window_t root)>;

    // `onEvent` sees each event; `onBurstEnd` runs once after every batch read.
    explicit X11EventStream(std::function<void(const xcb_generic_event_t&)> onEvent,
                            std::function<void()> onBurstEnd = {});
    ~X11EventStream() override;

    // Connects to the display and lets `setup` select the events; false (and closed) when there
    // is no display or `setup` refuses.
    bool open(const Setup& setup);

    // A new connection to the display with its screen's root window; nullptr without a display.
    static xcb_connection_t* connectToDisplay(xcb_window_t& root);
    void close();
    bool isOpen() const { return m_connection != nullptr; }
    // Reads now every event the server sent before this call: what it sent on another connection
    // before that is then known to have come in here too.
    void catchUp();
    // Whether the server has sent something not read yet; asks the server nothing.
    bool hasUnread() const;
    // For requests whose replies or events come back through the stream; nullptr while closed.
    xcb_connection_t* connection() const { return m_connection; }

private:
    void readEvents();

    std::function<void(const xcb_generic_event_t&)> m_onEvent;
    std::function<void()> m_onBurstEnd;
    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orbel::platform::linuxbackend
