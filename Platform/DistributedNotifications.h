#pragma once

#include "Handle.h"

#include <QString>

#include <functional>
#include <optional>

namespace orbel::platform {

// Named notices between this program and other processes of the same user (the file manager's
// extension). A notice carries at most one string; nothing is queued for a process that is not
// listening, and nothing answers.
class DistributedNotifications {
public:
    using Observer = std::function<void(const std::optional<QString>& object)>;

    virtual ~DistributedNotifications() = default;

    // Sends the notice to every process listening for the name, this one included.
    virtual void post(const QString& name, const std::optional<QString>& object) = 0;
    // Tells the observer, on the main thread, of every notice of that name from a process of this
    // user; notices from another user's processes are dropped.
    virtual Handle observe(const QString& name, Observer observer) = 0;
};

} // namespace orbel::platform
