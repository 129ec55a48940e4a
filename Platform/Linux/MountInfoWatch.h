#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orbel::platform::linuxbackend {

// The kernel's mount table, read again only once it tells of a change: /proc/self/mountinfo, kept
// open, reports a mount or unmount by poll's POLLPRI, so asking costs one poll and no read. A
// table that is not such a file (a test's) is read once.
class MountInfoWatch {
public:
    explicit MountInfoWatch(const QString& path);
    ~MountInfoWatch();
    MountInfoWatch(const MountInfoWatch&) = delete;
    MountInfoWatch& operator=(const MountInfoWatch&) = delete;

    // The table's text at the first call and after each change; nothing while it did not change
    // or cannot be read.
    std::optional<QByteArray> changedText();
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_read = false;
};

} // namespace orbel::platform::linuxbackend
