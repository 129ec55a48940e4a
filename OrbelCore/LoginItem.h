#pragma once

#include "Platform/Result.h"

namespace orbel {

// Opening the application at login.
class LoginItem {
public:
    LoginItem() = delete;

    static bool isEnabled();
    static bool requiresApproval();
    // The platform's error is passed on unchanged for the caller to show.
    static platform::Result set(bool enabled);
    static void openSystemSettings();
};

} // namespace orbel
