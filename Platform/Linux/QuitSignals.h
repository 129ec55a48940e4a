#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <chrono>
#include <functional>
#include <thread>

namespace orbel::platform::linuxbackend {

// SIGTERM (what a session logout sends), SIGINT and SIGHUP turned into a quit request on the main
// thread, so the program stops as its own quit command stops it and its pending writes are done.
// The handler only writes a byte to two pipes: one the main loop reads, one a watchdog thread
// reads. Should the main thread not have finished `grace` after a request (it is stuck, or still
// starting), the watchdog ends the process with status 0 (kForcedExitStatus), never while a file
// is being renamed into place. One instance per process, made on the main thread before anything
// slow and before any other thread: the signals reach the watchdog thread only.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kGrace{4000};
    static constexpr int kForcedExitStatus = 0;

    // The signals are caught from here on; requests wait until `listen`.
    explicit QuitSignals(std::chrono::milliseconds grace = kGrace, QObject* parent = nullptr);
    // Ends the watchdog: the main thread has finished.
    ~QuitSignals() override;

    // The main loop hears the requests from now on, those that came earlier among them. Called
    // once, just before the loop runs: a nested loop during start-up must not end on a quit.
    void listen(std::function<void()> onQuit);

private:
    void readSignal();
    void watch();

    std::chrono::milliseconds m_grace;
    std::function<void()> m_onQuit;
    // The main loop's pair and the watchdog's pipe: read end, write end.
    int m_loopFds[2] = {-1, -1};
    int m_watchFds[2] = {-1, -1};
    // Owned by the application object, which may go first.
    QPointer<QSocketNotifier> m_notifier;
    std::thread m_watchdog;
};

} // namespace orbel::platform::linuxbackend
