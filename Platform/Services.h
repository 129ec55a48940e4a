#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace orbel::platform {

// The one registry through which product code reaches the platform. `main` installs the
// real backend once; each test installs a fresh simulated one (see ServiceList.h).
class Services {
public:
    template <typename Service> static void set(std::shared_ptr<Service> service) {
        registry()[std::type_index(typeid(Service))] = std::move(service);
    }

    // A service nobody installed is a fault of the program, in every build: it stops with the
    // service's name instead of reaching into nothing.
    template <typename Service> static Service& get() {
        auto it = registry().find(std::type_index(typeid(Service)));
        if (it == registry().end() || !it->second)
            missing(typeid(Service));
        return *static_cast<Service*>(it->second.get());
    }

    template <typename Service> static bool has() {
        auto it = registry().find(std::type_index(typeid(Service)));
        return it != registry().end() && it->second;
    }

    // Drops every service (tests call it between cases).
    static void clear();

    // The readable C++ name of a type, for messages.
    static std::string typeName(const std::type_info& type);

private:
    static std::map<std::type_index, std::shared_ptr<void>>& registry();
    [[noreturn]] static void missing(const std::type_info& type);
};

template <typename Service> Service& service() {
    return Services::get<Service>();
}

} // namespace orbel::platform
