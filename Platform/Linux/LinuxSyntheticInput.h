#pragma once

#include "../SyntheticInput.h"

#include <QStringList>

#include <memory>

namespace orbel::platform {
class Log;
}

namespace orbel::platform::linuxbackend {

// Keys typed through XTest into the active X11 window; the active window, its process and class
// come from the window manager (_NET_ACTIVE_WINDOW, _NET_WM_PID, WM_CLASS). Paste is Ctrl+V,
// and Shift+Insert in terminals, where Ctrl+V is a key of its own; rename is F2.
class LinuxSyntheticInput : public SyntheticInput {
public:
    explicit LinuxSyntheticInput(std::shared_ptr<Log> log);

    std::optional<InputTarget> activeWindow() const override;
    bool activate(const InputTarget& target) override;
    bool pastesSelection(const InputTarget& target) const override;
    ChordResult post(Chord chord, const InputTarget& target) override;

    // Window classes of terminals, compared without case.
    static const QStringList& terminalClasses();

private:
    std::shared_ptr<Log> m_log;
};

} // namespace orbel::platform::linuxbackend
