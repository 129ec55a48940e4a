#pragma once

#include "../Log.h"

#include <iostream>

namespace orbel::platform::linuxbackend {

// One line per message on standard error, which the session's journal collects. Line breaks
// inside a message become spaces so that a message never spans lines.
class StderrLog : public Log {
public:
    explicit StderrLog(std::ostream& out = std::cerr) : m_out(out) {}

    void write(LogLevel level, const QString& category, const QString& message) override;

private:
    std::ostream& m_out;
};

} // namespace orbel::platform::linuxbackend
