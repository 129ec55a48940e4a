#include "Services.h"

#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>

namespace orbel::platform {

std::map<std::type_index, std::shared_ptr<void>>& Services::registry() {
    // Never destroyed: what still runs as the process exits (other statics, a service left
    // installed) may look a service up after a static map would be gone.
    static auto& services = *new std::map<std::type_index, std::shared_ptr<void>>;
    return services;
}

void Services::clear() {
    // One at a time, each out of the map before it ends: a service that looks another up on its
    // way out finds the registry whole.
    auto& services = registry();
    while (!services.empty())
        services.extract(services.begin());
}

std::string Services::typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void Services::missing(const std::type_info& type) {
    qFatal("Tavrin Orbel: serviço da plataforma não instalado: %s", typeName(type).c_str());
}

} // namespace orbel::platform
