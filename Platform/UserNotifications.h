#pragma once

#include <QString>

namespace orbel::platform {

struct UserNotification {
    // A later notification with the same identifier takes the place of the earlier one.
    QString identifier;
    QString title;
    QString body;
    // The desktop's default notification sound.
    bool sound = false;
};

// Messages in the desktop's notification area.
class UserNotifications {
public:
    virtual ~UserNotifications() = default;

    // Whether a notification posted now can be shown; asked afresh each time.
    virtual bool isAuthorized() const = 0;
    // Shows it at once; a failure is logged, never reported.
    virtual void post(const UserNotification& notification) = 0;
};

} // namespace orbel::platform
