#pragma once

#include "VistrelKit/Settings/Shortcut.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace orbel::vistrel {

inline const QString kSystemUsesKeyWarning =
    QStringLiteral("O sistema usa essa tecla para capturas. Assuma os atalhos do sistema ou escolha outra.");
inline const QString kRefusedWarning =
    QStringLiteral("Esse atalho já está em uso por outro app. Escolha outro.");

// Why an action's shortcut cannot work, if it cannot: the desktop's own screenshot shortcuts use
// its key (`systemUses` is asked about key shortcuts only), or the desktop refused it at the
// last registration. Nullopt for an action without a shortcut.
std::optional<QString> shortcutWarning(CaptureAction action, const ShortcutMap& shortcuts,
                                       const std::set<CaptureAction>& refused,
                                       const std::function<bool(const Shortcut&)>& systemUses);

} // namespace orbel::vistrel
