/*
 * Keeps one descriptor open for the object's life; changedText polls it without waiting, then
 * rewinds and reads the whole table.
 */
#include "MountInfoWatch.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

MountInfoWatch::MountInfoWatch(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}

MountInfoWatch::~MountInfoWatch() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArray> MountInfoWatch::changedText() {
    if (m_fd < 0)
        return std::nullopt;
    // The first call skips the poll, so the table is delivered as it stands without waiting for a
    // change.
    if (m_read) {
        pollfd table{m_fd, POLLPRI, 0};
        if (::poll(&table, 1, 0) <= 0 || !(table.revents & (POLLPRI | POLLERR)))
            return std::nullopt;
    }
    // Reading the whole table again is also what clears the kernel's mark.
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        return std::nullopt;
    QByteArray text;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, got);
        else if (got == 0)
            break;
        else if (errno != EINTR)
            return std::nullopt;
    }
    // Set only after a complete read: when the first one fails, the next call tries again without
    // asking poll.
    m_read = true;
    return text;
}

} // namespace orbel::platform::linuxbackend
