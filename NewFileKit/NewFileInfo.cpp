/*
 * Describes the tool to the rest of the program: its id, a name in English or Portuguese, tagline,
 * symbol and tint, on by default and with no legacy domain or folder named.
 */
#include "NewFileInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::newfile {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("New File", "Novo Arquivo"),
        .tagline =
            "Cria um arquivo a partir dos seus modelos: no clique direito do gerenciador de arquivos, pelo "
            "painel ou por um atalho.",
        .symbol = "doc.badge.plus",
        .tint = SystemColor::green,
        .replacesBundleIDs = {},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::newfile
