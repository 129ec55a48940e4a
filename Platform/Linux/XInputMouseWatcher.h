#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace orbel::platform::linuxbackend {

// Mouse-button presses anywhere on the display, as XInput 2 raw events on a connection of its
// own (raw events are seen without taking the press away from the window under the pointer).
class XInputMouseWatcher : public QObject {
public:
    // `onPress` gets the X button number.
    explicit XInputMouseWatcher(std::function<void(int xButton)> onPress);
    ~XInputMouseWatcher() override;

    // False when there is no display or it lacks XInput 2.
    bool start();
    void stop();
    bool isRunning() const { return m_connection != nullptr; }

private:
    void readEvents();

    std::function<void(int)> m_onPress;
    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    int m_opcode = 0;
};

} // namespace orbel::platform::linuxbackend
