/*
 * Reads the shelf switch from the raw stored value, so its type can be checked before it is
 * believed.
 */
#include "SettingTable.h"

namespace orbel::vistrel {

bool readShelfEnabled(platform::PreferenceSuite& suite, const QString& key) {
    const QVariant stored = suite.object(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const bool isNumber = stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double;
    // A stored 2 or a text falls through to on.
    if (isNumber && (stored.toDouble() == 0 || stored.toDouble() == 1))
        return stored.toDouble() == 1;
    return true;
}

} // namespace orbel::vistrel
