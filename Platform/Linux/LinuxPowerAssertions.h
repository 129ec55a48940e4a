#pragma once

#include "../Log.h"
#include "../PowerAssertions.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace orbel::platform::linuxbackend {

// Assertions as logind inhibitors ("idle:sleep", mode "block") on the system bus: held while we
// keep the descriptor logind hands out, released by closing it. One that keeps the display on
// also asks the session's screen saver (org.freedesktop.ScreenSaver) to stay away; where no
// such service runs, the X screen saver is reset every little while instead.
class LinuxPowerAssertions : public PowerAssertions {
public:
    struct Options {
        // Every call to another process waits this long at most.
        int deadlineMs = 2000;
        // Shorter than any screen-saver timeout one can set.
        int screenSaverResetMs = 50'000;
    };

    LinuxPowerAssertions(std::shared_ptr<Log> log, Options options);
    LinuxPowerAssertions(std::shared_ptr<Log> log) : LinuxPowerAssertions(std::move(log), Options{}) {}
    ~LinuxPowerAssertions() override;

    // The error is the D-Bus error type of logind's refusal (QDBusError::ErrorType).
    PowerAssertionResult create(PowerAssertionKind kind, const QString& name) override;
    void release(std::uint32_t id) override;

private:
    struct Held {
        QDBusUnixFileDescriptor inhibitor;
        std::optional<quint32> screenSaverCookie;
        std::unique_ptr<QTimer> screenSaverReset;
    };
    void keepDisplayOn(Held& held, const QString& name);

    std::shared_ptr<Log> m_log;
    Options m_options;
    std::map<std::uint32_t, Held> m_held;
    std::uint32_t m_next = 1;
};

} // namespace orbel::platform::linuxbackend
