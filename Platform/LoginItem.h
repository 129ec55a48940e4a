#pragma once

#include "Result.h"

namespace orbel::platform {

// Starting the program when the user logs in.
class LoginItem {
public:
    enum class Status { notRegistered, enabled, requiresApproval };

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    virtual Result registerItem() = 0;
    virtual Result unregisterItem() = 0;
    // Opens the system's login-items settings; false where there is none.
    virtual bool openSystemSettings() = 0;
};

} // namespace orbel::platform
