#include "Services.h"

namespace orbel::platform {

std::map<std::type_index, std::shared_ptr<void>>& Services::registry() {
    static std::map<std::type_index, std::shared_ptr<void>> services;
    return services;
}

} // namespace orbel::platform
