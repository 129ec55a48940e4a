#pragma once

#include <QString>

namespace orbel::platform {

// Diagnostic lines, each already prefixed by the caller with the product or tool name.
class Log {
public:
    virtual ~Log() = default;
    virtual void log(const QString& line) = 0;
};

} // namespace orbel::platform
