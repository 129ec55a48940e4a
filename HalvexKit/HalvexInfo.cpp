/*
 * Describes the tool to the rest of the program as plain data built anew at each call, including
 * the bundle id and defaults domain of the application it replaces; no legacy data folder is
 * given.
 */
#include "HalvexInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::halvex {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Disk", "Disco"),
        .tagline = "Espaço livre do disco na área de notificação, com alerta quando ele estiver enchendo; ejetar "
                   "mostrando quem está usando o disco; CPU, memória e rede.",
        .symbol = "internaldrive",
        .tint = SystemColor::teal,
        .replacesBundleIDs = {"com.tavrin.halvex"},
        .legacyDefaultsDomain = QString("com.tavrin.halvex"),
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::halvex
