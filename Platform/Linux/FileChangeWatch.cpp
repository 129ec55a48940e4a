/*
 * One inotify descriptor gathers events for the watched files and for folders above them. Their
 * content is never parsed: that one arrived is the whole answer. Both changed() and the notifier
 * set up by listen() empty the same queue through drain(), so a change the listener reads is kept
 * in m_pending for changed() to report.
 */
#include "FileChangeWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// A file written atomically is renamed into its folder; one deleted or made leaves its trace there.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
} // namespace

FileChangeWatch::FileChangeWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileChangeWatch::~FileChangeWatch() {
    // The notifier polls the descriptor, so it must be gone before the descriptor is closed.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileChangeWatch::watch(const QString& path) {
    if (m_fd < 0 || path.isEmpty())
        return;
    // Adding a watch already held only returns it again.
    inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kFileEvents);
    // Climbs until a folder takes the watch: for /a/b/c.conf with /a/b missing, /a is watched and
    // the making of b is seen. The root is its own parent, so the loop has to stop there.
    for (QString folder = QFileInfo(path).absolutePath();; folder = QFileInfo(folder).absolutePath()) {
        if (inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kFolderEvents) >= 0 ||
            folder == "/")
            break;
    }
}

bool FileChangeWatch::changed() {
    if (m_fd < 0)
        return true;
    // Drained before m_pending is looked at: were a pending change to skip this, the events still
    // queued would be reported by the next call too.
    const bool any = drain();
    return std::exchange(m_pending, false) || any;
}

bool FileChangeWatch::listen(std::function<void()> onChange) {
    m_notifier.reset();
    if (m_fd < 0)
        return false;
    if (!onChange)
        return true;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this, onChange = std::move(onChange)] {
        if (!drain())
            return;
        m_pending = true;
        onChange();
    });
    return true;
}

bool FileChangeWatch::drain() {
    bool any = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue fails with EAGAIN and ends the loop
        // instead of hanging the caller.
        const ssize_t got = ::read(m_fd, events, sizeof events);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return any;
    }
}

} // namespace orbel::platform::linuxbackend
