#pragma once

#include "../Log.h"
#include "../Windows.h"

#include <memory>

namespace orbel::platform::linuxbackend {

// Other applications' windows through EWMH: the active window, its process and its state.
class LinuxWindows : public Windows {
public:
    explicit LinuxWindows(std::shared_ptr<Log> log);

    std::optional<qint64> frontmostApplicationPid() const override;
    std::optional<bool> isFullScreen(qint64 pid, AppWindowRole role) const override;

private:
    bool available() const;

    std::shared_ptr<Log> m_log;
    mutable bool m_reported = false;
};

} // namespace orbel::platform::linuxbackend
