#include "MainThreadPost.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace orbel::platform::linuxbackend {

namespace {

// Held by the posting thread while Qt makes and queues the event, and taken by the main thread
// before it reads anything that came with it: what the poster wrote, Qt's copy of the closure
// included, is then seen to come first, also by ThreadSanitizer, which cannot see Qt's own locks.
std::mutex& postingLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

void postToMainThread(std::function<void()> fn) {
    QObject* target = QCoreApplication::instance();
    if (!target)
        return;
    auto box = std::make_shared<std::function<void()>>(std::move(fn));
    std::lock_guard posting(postingLock());
    QMetaObject::invokeMethod(
        target,
        [box] {
            { std::lock_guard posted(postingLock()); }
            const std::function<void()> run = std::move(*box);
            *box = nullptr;
            run();
        },
        Qt::QueuedConnection);
}

} // namespace orbel::platform::linuxbackend
