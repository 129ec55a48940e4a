/*
 * Gives each settings tab its Portuguese title; a value outside the enum leaves the switch and
 * yields an empty string.
 */
#include "SettingsTab.h"

namespace orbel::vistrel {

QString title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("Geral");
    case SettingsTab::shortcuts:
        return QStringLiteral("Atalhos");
    case SettingsTab::capture:
        return QStringLiteral("Captura");
    case SettingsTab::varal:
        return QStringLiteral("Varal");
    }
    return {};
}

} // namespace orbel::vistrel
