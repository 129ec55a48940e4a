#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>

namespace orbel::bench {

// A reply xcb hands over, freed when it goes.
template <typename T> std::unique_ptr<T, decltype(&std::free)> ownedReply(T* reply) {
    return std::unique_ptr<T, decltype(&std::free)>(reply, &std::free);
}

inline double elapsedMs(std::chrono::steady_clock::time_point since,
                        std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - since).count();
}

} // namespace orbel::bench
