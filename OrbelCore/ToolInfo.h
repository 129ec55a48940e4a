#pragma once

#include "SystemColor.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orbel {

// A tool's identity. Its `id` keys every per-tool name: the preferences suite, the flags
// "enabled.<id>" and "imported.<id>", the panel block and the settings page. Each tool writes its
// own in its folder, with designated initialisers.
struct ToolInfo {
    QString id;
    QString name;
    QString tagline;
    QString symbol;
    SystemColor tint;
    QStringList replacesBundleIDs;
    std::optional<QString> legacyDefaultsDomain;
    std::optional<QString> legacyDataFolder;
    bool enabledByDefault;
};

} // namespace orbel
