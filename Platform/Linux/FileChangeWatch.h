#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace orbel::platform::linuxbackend {

// Tells whether any of a few files may have changed since they were read, through the kernel's
// file notifications (inotify): asking costs one read of a descriptor, never a look at the files.
// A file that does not exist yet is watched through the nearest folder above it that does, so its
// coming is seen too. Asked on demand: nothing wakes while nothing is asked, unless someone
// listens for changes.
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

    // Calls `onChange` on the main thread when a watched file changes (once for the changes
    // read together), until called again; an empty one stops listening. False where the
    // kernel gives no notifications.
    bool listen(std::function<void()> onChange);

private:
    // Reads every notification waiting; whether there was one.
    bool drain();

    int m_fd = -1;
    // A change read by the listener that changed() has not reported yet.
    bool m_pending = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace orbel::platform::linuxbackend
