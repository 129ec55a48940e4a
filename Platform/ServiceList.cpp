/*
 * Swaps the registry's contents for one backend's services: it is emptied first, then each service
 * is checked and registered in the list's order.
 */
#include "ServiceList.h"

#include <QtGlobal>

namespace orbel::platform {

void installServices(const ServiceSet& services) {
    Services::clear();
    AllServices::forEach([&]<typename Service>() {
        const auto& service = std::get<std::shared_ptr<Service>>(services);
        if (!service)
            qFatal("Tavrin Orbel: o backend não forneceu o serviço %s",
                   Services::typeName(typeid(Service)).c_str());
        Services::set<Service>(service);
    });
}

} // namespace orbel::platform
