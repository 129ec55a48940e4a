#pragma once

#include <functional>
#include <utility>

namespace orbel::platform {

// A registration (timer, hot key, monitor, observer...). Dropping the handle
// releases what it holds; release() may be called from inside the callback it guards.
class Handle {
public:
    Handle() = default;
    explicit Handle(std::function<void()> release) : m_release(std::move(release)) {}
    Handle(Handle&& other) noexcept : m_release(std::exchange(other.m_release, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            release();
            m_release = std::exchange(other.m_release, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { release(); }

    bool isActive() const { return static_cast<bool>(m_release); }
    void release() {
        if (auto fn = std::exchange(m_release, nullptr)) {
            fn();
        }
    }

private:
    std::function<void()> m_release;
};

} // namespace orbel::platform
