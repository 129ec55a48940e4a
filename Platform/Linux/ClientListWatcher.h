#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
struct xcb_connection_t;

namespace orbel::platform::linuxbackend {

// Tells when the window manager's list of managed windows changes (_NET_CLIENT_LIST on the
// root window), on a connection of its own so that Qt's event selection stays untouched.
class ClientListWatcher : public QObject {
public:
    explicit ClientListWatcher(std::function<void()> onChange);
    ~ClientListWatcher() override;

    // False when there is no X display.
    bool start();
    void stop();

private:
    void readEvents();

    std::function<void()> m_onChange;
    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::uint32_t m_clientListAtom = 0;
};

} // namespace orbel::platform::linuxbackend
