#pragma once

#include "../Handle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orbel::platform {

template <typename Signature> class ObserverTable;

// Observers of one kind of event, with the event's own signature (`void(Args...)`). Handles
// remove their observer, also after the table is gone, and an observer may remove itself or
// others while being notified; one removed during a notification is not called any more.
template <typename... Args> class ObserverTable<void(Args...)> {
public:
    using Observer = std::function<void(Args...)>;

    Handle add(Observer observer) {
        const std::uint64_t id = m_next++;
        (*m_observers)[id] = std::move(observer);
        return Handle([weak = std::weak_ptr<Map>(m_observers), id] {
            if (auto observers = weak.lock())
                observers->erase(id);
        });
    }

    void notify(Args... args) const {
        std::vector<std::uint64_t> ids;
        for (const auto& entry : *m_observers)
            ids.push_back(entry.first);
        for (std::uint64_t id : ids) {
            auto it = m_observers->find(id);
            if (it == m_observers->end())
                continue;
            auto observer = it->second; // survives its own removal
            observer(args...);
        }
    }

    std::size_t size() const { return m_observers->size(); }
    bool isEmpty() const { return m_observers->empty(); }

private:
    using Map = std::map<std::uint64_t, Observer>;
    std::shared_ptr<Map> m_observers = std::make_shared<Map>();
    std::uint64_t m_next = 1;
};

} // namespace orbel::platform
