#pragma once

#include "../Handle.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orbel::platform {

// Handlers that are offered an event one after the other until one claims it. A handler may be
// removed at any time, also from inside a handler; once removed it is never called again, and a
// handle that outlives the chain releases nothing.
template <typename Event> class ClaimChain {
public:
    using Handler = std::function<bool(const Event&)>;
    enum class Order { oldestFirst, newestFirst };

    explicit ClaimChain(Order order) : m_order(order) {}

    Handle add(Handler handler) {
        const std::uint64_t key = m_state->next++;
        m_state->handlers[key] = std::make_shared<Handler>(std::move(handler));
        return Handle([weak = std::weak_ptr<State>(m_state), key] {
            if (auto state = weak.lock())
                state->handlers.erase(key);
        });
    }

    // True when a handler claimed the event.
    bool offer(const Event& event) const {
        std::vector<std::uint64_t> keys;
        for (const auto& [key, handler] : m_state->handlers)
            keys.push_back(key);
        if (m_order == Order::newestFirst)
            std::reverse(keys.begin(), keys.end());
        const auto state = m_state;
        for (std::uint64_t key : keys) {
            auto it = state->handlers.find(key);
            if (it == state->handlers.end())
                continue;
            // The copy keeps the handler alive through its own call even if it removes itself.
            const auto handler = it->second;
            if ((*handler)(event))
                return true;
        }
        return false;
    }

    bool isEmpty() const { return m_state->handlers.empty(); }

private:
    struct State {
        std::uint64_t next = 1;
        std::map<std::uint64_t, std::shared_ptr<Handler>> handlers;
    };

    Order m_order;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace orbel::platform
