#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace orbel::bench {

// How often a second the event loop wakes while nothing happens, over that many milliseconds.
inline double idleWakeUpsPerSecond(int milliseconds = 2000) {
    int blocks = 0;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++blocks; });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    // The quitting timer itself wakes the loop once.
    return (blocks - 1) * 1000.0 / milliseconds;
}

} // namespace orbel::bench
