#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

// A pipe whose reading end a thread polls beside its other descriptors, so that another thread can
// wake it, to tell it to stop.
class WakePipe {
public:
    WakePipe() = default;
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;
    ~WakePipe() {
        for (int fd : m_fds) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    bool open() { return ::pipe2(m_fds, O_CLOEXEC) == 0; }
    int readEnd() const { return m_fds[0]; }
    void wake() {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(m_fds[1], &byte, 1);
    }

private:
    int m_fds[2] = {-1, -1};
};

} // namespace orbel::platform::linuxbackend
