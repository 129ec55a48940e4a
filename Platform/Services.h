#pragma once

#include <QtGlobal>

#include <map>
#include <memory>
#include <typeindex>

namespace orbel::platform {

// The one registry through which product code reaches the platform. `main` installs the
// real backend once; each test installs a fresh simulated one.
class Services {
public:
    template <typename Service> static void set(std::shared_ptr<Service> service) {
        registry()[std::type_index(typeid(Service))] = std::move(service);
    }

    template <typename Service> static Service& get() {
        auto it = registry().find(std::type_index(typeid(Service)));
        Q_ASSERT_X(it != registry().end() && it->second, "Services::get", typeid(Service).name());
        return *static_cast<Service*>(it->second.get());
    }

    template <typename Service> static bool has() {
        auto it = registry().find(std::type_index(typeid(Service)));
        return it != registry().end() && it->second;
    }

    // Drops every service (tests call it between cases).
    static void clear() { registry().clear(); }

private:
    static std::map<std::type_index, std::shared_ptr<void>>& registry();
};

template <typename Service> Service& service() {
    return Services::get<Service>();
}

} // namespace orbel::platform
