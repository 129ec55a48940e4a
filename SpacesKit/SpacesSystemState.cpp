/*
 * Answers two questions about the desktop, each read afresh on every call: whether accessibility
 * is granted and whether natural scrolling is on.
 */
#include "SpacesSystemState.h"

#include "OrbelCore/SystemPermission.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"

namespace orbel::spaces {

bool accessibilityTrusted() {
    return SystemPermission(SystemPermission::accessibility).isGranted();
}

bool naturalScrolling() {
    const auto global = platform::service<platform::Preferences>().readForeignDomain("NSGlobalDomain");
    if (!global)
        return true;
    const QVariant value = global->value("com.apple.swipescrolldirection");
    // Only booleans and numbers are converted: 0 means off, 1 on. A stored text "false" takes the
    // default branch.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toBool();
    default:
        return true;
    }
}

} // namespace orbel::spaces
