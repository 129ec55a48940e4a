#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <future>

namespace orbel::bench {

// Runs `work` on a thread of its own while our event loop goes on, as the program would.
template <typename Work> auto whileOurLoopRuns(Work work) {
    std::atomic<bool> done = false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    auto result = std::async(std::launch::async, [&] {
        auto value = work();
        done = true;
        dispatcher->wakeUp();
        return value;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return result.get();
}

} // namespace orbel::bench
