#include "CaptureCoordinator.h"

#include "Platform/Log.h"
#include "Platform/Services.h"

namespace orbel::vistrel {

void CaptureCoordinator::start(CaptureAction action) {
    platform::service<platform::Log>().info(QStringLiteral("Vistrel"),
                                            QStringLiteral("captura pedida: %1").arg(rawValue(action)));
}

} // namespace orbel::vistrel
