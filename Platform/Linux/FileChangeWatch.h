#pragma once

#include <QString>

namespace orbel::platform::linuxbackend {

// Tells whether any of a few files may have changed since they were read, through the kernel's
// file notifications (inotify): asking costs one read of a descriptor, never a look at the files.
// A file that does not exist yet is watched through the nearest folder above it that does, so its
// coming is seen too. Asked on demand: nothing wakes while nothing is asked.
class FileChangeWatch {
public:
    FileChangeWatch();
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // Watches the file from now on; call before reading it, so a change during the read is seen.
    void watch(const QString& path);
    // Whether anything watched changed since the last call (always true where the kernel gives
    // no notifications). What was read before then must be read again, after watching again.
    bool changed();

private:
    int m_fd = -1;
};

} // namespace orbel::platform::linuxbackend
