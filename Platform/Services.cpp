#include "Services.h"

#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>

namespace orbel::platform {

std::map<std::type_index, std::shared_ptr<void>>& Services::registry() {
    static std::map<std::type_index, std::shared_ptr<void>> services;
    return services;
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
