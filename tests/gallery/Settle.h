#pragma once

#include <QApplication>

namespace orbel::gallery {

// Lets the views lay themselves out and deletes what was replaced, before a picture is taken.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

} // namespace orbel::gallery
