/*
 * Turns the desktop names into candidate commands, takes the first whose program is found on the
 * search path and starts it detached from this process. An unknown desktop gives no candidates,
 * hence an empty command and false.
 */
#include "KeyboardShortcutSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace orbel::platform::linuxbackend {

std::vector<QStringList> keyboardShortcutCommands(const QString& currentDesktop) {
    std::vector<QStringList> commands;
    // "ubuntu:GNOME" gives "ubuntu", which adds nothing, then "gnome", which adds one command;
    // commands of earlier names come first.
    for (const QString& desktop : currentDesktop.toLower().split(':', Qt::SkipEmptyParts)) {
        if (desktop == "gnome" || desktop == "unity" || desktop == "budgie") {
            commands.push_back({"gnome-control-center", "keyboard"});
        } else if (desktop == "kde") {
            commands.push_back({"systemsettings", "kcm_keys"});
            commands.push_back({"systemsettings5", "kcm_keys"});
            commands.push_back({"kcmshell6", "kcm_keys"});
            commands.push_back({"kcmshell5", "kcm_keys"});
        } else if (desktop == "xfce") {
            commands.push_back({"xfce4-keyboard-settings"});
        } else if (desktop == "x-cinnamon" || desktop == "cinnamon") {
            commands.push_back({"cinnamon-settings", "keyboard"});
        } else if (desktop == "mate") {
            commands.push_back({"mate-keybinding-properties"});
        } else if (desktop == "lxqt") {
            commands.push_back({"lxqt-config-globalkeyshortcuts"});
        }
    }
    return commands;
}

QStringList installedKeyboardShortcutCommand(const QString& currentDesktop) {
    // A copy, since the program's name is overwritten with its full path, which is empty when it
    // is not found.
    for (QStringList command : keyboardShortcutCommands(currentDesktop)) {
        command.first() = QStandardPaths::findExecutable(command.first());
        if (!command.first().isEmpty())
            return command;
    }
    return {};
}

bool openKeyboardShortcutSettings(const QString& currentDesktop) {
    const QStringList command = installedKeyboardShortcutCommand(currentDesktop);
    // The emptiness test comes first because first() needs an element. False also when the start
    // itself fails.
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}

} // namespace orbel::platform::linuxbackend
