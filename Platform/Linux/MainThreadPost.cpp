#include "MainThreadPost.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace orbel::platform::linuxbackend {

namespace {

// Held by the posting thread while Qt makes and queues the event, and taken by whichever thread
// touches the closure after that, before it does: what the poster wrote, Qt's copy of the closure
// included, is then seen to come first, also by ThreadSanitizer, which cannot see Qt's own locks.
// Recursive: Qt lets go of its own copies of the closure while the poster still holds it.
std::recursive_mutex& postingLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The closure as Qt's event carries it. The main thread lets go of the event whether it ran it or
// not (one still queued when the application ends), and the posting thread may be the last to let
// go of it: each takes the posting lock first.
class PostedClosure {
public:
    explicit PostedClosure(std::function<void()> fn)
        : m_fn(std::make_unique<std::function<void()>>(std::move(fn))) {}
    PostedClosure(PostedClosure&&) = default;
    PostedClosure& operator=(PostedClosure&&) = delete;
    ~PostedClosure() {
        std::unique_ptr<std::function<void()>> fn;
        {
            std::lock_guard posted(postingLock());
            fn = std::move(m_fn);
        }
        // What it captured, if it never ran, ends here, outside the lock: its ends may post.
    }

    // Moved out, so that it ends where it runs.
    std::function<void()> take() const {
        std::lock_guard posted(postingLock());
        return std::exchange(*m_fn, nullptr);
    }

private:
    std::unique_ptr<std::function<void()>> m_fn;
};

} // namespace

void postToMainThread(std::function<void()> fn) {
    QObject* target = QCoreApplication::instance();
    if (!target)
        return;
    PostedClosure closure(std::move(fn));
    std::lock_guard posting(postingLock());
    QMetaObject::invokeMethod(
        target,
        [closure = std::move(closure)] {
            const std::function<void()> run = closure.take();
            run();
        },
        Qt::QueuedConnection);
}

} // namespace orbel::platform::linuxbackend
