#pragma once

#include "../DistributedNotifications.h"
#include "../Shared/ObserverTable.h"

#include <map>
#include <utility>
#include <vector>

namespace orbel::platform::sim {

// One in-process bus: every post is recorded and delivered at once to this process's observers.
class SimDistributedNotifications : public DistributedNotifications {
public:
    void post(const QString& name, const std::optional<QString>& object) override {
        posted.emplace_back(name, object);
        deliver(name, object);
    }
    Handle observe(const QString& name, Observer observer) override {
        return m_observers[name].add(std::move(observer));
    }

    // A notice from another process of the same user.
    void deliver(const QString& name, const std::optional<QString>& object) {
        const auto it = m_observers.find(name);
        if (it != m_observers.end())
            it->second.notify(object);
    }
    bool isObserved(const QString& name) const {
        const auto it = m_observers.find(name);
        return it != m_observers.end() && !it->second.isEmpty();
    }

    std::vector<std::pair<QString, std::optional<QString>>> posted;

private:
    std::map<QString, ObserverTable<void(const std::optional<QString>&)>> m_observers;
};

} // namespace orbel::platform::sim
