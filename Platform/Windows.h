#pragma once

#include <QtGlobal>

#include <optional>

namespace orbel::platform {

// Which window of an application a question is about.
enum class AppWindowRole { focused, main };

// Windows of the other applications on the desktop.
class Windows {
public:
    virtual ~Windows() = default;

    // The process of the application the user is working in; nullopt when there is none.
    virtual std::optional<qint64> frontmostApplicationPid() const = 0;
    // Whether that window of the application fills the screen in full-screen mode; nullopt
    // when the application has no such window, does not answer in time, or may not be asked.
    virtual std::optional<bool> isFullScreen(qint64 pid, AppWindowRole role) const = 0;
};

} // namespace orbel::platform
