#pragma once

#include <QApplication>

#include <functional>

namespace orbel::gallery {

// Lets the views lay themselves out and deletes what was replaced, before a picture is taken.
// `tick`, when given, runs at the start of every round: a simulated clock moving on, so that what
// waits on it happens too.
inline void settle(const std::function<void()>& tick = {}) {
    for (int i = 0; i < 5; ++i) {
        if (tick)
            tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

} // namespace orbel::gallery
