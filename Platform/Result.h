#pragma once

#include <QString>

namespace orbel::platform {

// Outcome of an operation whose reason for failing is shown or logged.
struct Result {
    bool ok = true;
    int code = 0;
    QString message;

    static Result success() { return {}; }
    static Result failure(QString message, int code = -1) { return {false, code, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

} // namespace orbel::platform
