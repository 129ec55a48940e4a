#pragma once

#include <QSize>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace orbel::bench {

using Clock = std::chrono::steady_clock;

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// A client of the X server of its own, beside the program measured: it types through XTest and
// waits for what the server tells it. Used from one thread; the program may run on another.
class XcbClient {
public:
    XcbClient();
    ~XcbClient();
    XcbClient(const XcbClient&) = delete;
    XcbClient& operator=(const XcbClient&) = delete;

    bool connected() const { return m_screen != nullptr; }
    QSize screenSize() const;

    void key(std::uint8_t keycode, bool press);
    // Every request sent and handled by the server.
    void sync();

protected:
    xcb_atom_t atom(const char* name);
    // The next event, waiting at most until `deadline`; null past it.
    xcb_generic_event_t* nextEvent(Clock::time_point deadline);

    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
};

} // namespace orbel::bench
