#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orbel::platform::linuxbackend {

// The commands that open the desktop's keyboard shortcut settings, in the order to try them,
// for the desktops named in XDG_CURRENT_DESKTOP ("ubuntu:GNOME"); none for a desktop without such
// a panel.
std::vector<QStringList> keyboardShortcutCommands(const QString& currentDesktop);

// The first of those commands that is installed, its program as a full path; empty when none is.
QStringList installedKeyboardShortcutCommand(const QString& currentDesktop);

// Starts the first of those commands that is installed; false when none is.
bool openKeyboardShortcutSettings(const QString& currentDesktop);

} // namespace orbel::platform::linuxbackend
