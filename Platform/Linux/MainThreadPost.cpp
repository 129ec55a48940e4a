#include "MainThreadPost.h"

#include "ThreadHandOff.h"

#include <QCoreApplication>

#include <memory>

namespace orbel::platform::linuxbackend {

void postToMainThread(std::function<void()> fn) {
    QObject* target = QCoreApplication::instance();
    if (!target)
        return;
    auto box = std::make_shared<std::function<void()>>(std::move(fn));
    handOffRelease(box.get());
    QMetaObject::invokeMethod(
        target,
        [box] {
            handOffAcquire(box.get());
            const std::function<void()> run = std::move(*box);
            *box = nullptr;
            run();
        },
        Qt::QueuedConnection);
}

} // namespace orbel::platform::linuxbackend
