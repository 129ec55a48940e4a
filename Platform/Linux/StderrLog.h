#pragma once

#include "../Log.h"

#include <iostream>

namespace orbel::platform::linuxbackend {

// One line per message on standard error, which the session's journal collects. Line breaks
// inside a message become spaces so that a message never spans lines. Messages below `lowest`
// are dropped.
class StderrLog : public Log {
public:
    explicit StderrLog(std::ostream& out = std::cerr, LogLevel lowest = LogLevel::debug)
        : m_out(out), m_lowest(lowest) {}

    void write(LogLevel level, const QString& category, const QString& message) override;

private:
    std::ostream& m_out;
    LogLevel m_lowest;
};

} // namespace orbel::platform::linuxbackend
