#pragma once

#include "../SystemShortcuts.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace orbel::platform::linuxbackend {

// openbox's own key bindings on Print (its "rc.xml"), which it runs itself and no program can
// switch off: each as users read the keys ("Shift+Print", a chain's keys one after another) and
// the command its first Execute action runs (empty when it runs none). In the file's order;
// anything unreadable is skipped, and so are keybinds nested more than 16 deep or with a key
// longer than 64 characters.
std::vector<SystemShortcuts::Desktop::Binding> openboxPrintBindings(const QByteArray& rcXml);

// The rc.xml openbox reads: $XDG_CONFIG_HOME's, else the first of $XDG_CONFIG_DIRS' that exists;
// empty when there is none.
QString openboxConfigFile();

} // namespace orbel::platform::linuxbackend
