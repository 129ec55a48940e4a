#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace orbel::platform::linuxbackend {

// SIGTERM (what a session logout sends), SIGINT and SIGHUP turned into a quit request on the main
// thread, so the program stops as its own quit command stops it and its pending writes are done.
// The handler only writes a byte to a pipe; the main loop reads it. One instance per process.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void readSignal();

    std::function<void()> m_onQuit;
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace orbel::platform::linuxbackend
