#pragma once

#include "../Log.h"

namespace orbel::platform::linuxbackend {

// Lines on standard error, which the session's journal collects.
class StderrLog : public Log {
public:
    void log(const QString& line) override;
};

} // namespace orbel::platform::linuxbackend
