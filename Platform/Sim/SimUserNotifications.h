#pragma once

#include "../UserNotifications.h"

#include <vector>

namespace orbel::platform::sim {

// Records what was posted; a test can withdraw the permission.
class SimUserNotifications : public UserNotifications {
public:
    bool isAuthorized() const override { return authorized; }
    void post(const UserNotification& notification) override { posted.push_back(notification); }

    bool authorized = true;
    std::vector<UserNotification> posted;
};

} // namespace orbel::platform::sim
