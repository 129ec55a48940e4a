/*
 * Declares a login item whose whole state is one file, named by a folder and an entry id that are
 * fixed at construction; it offers no settings page to open.
 */
#pragma once

#include "../LoginItem.h"

namespace orbel::platform::linuxbackend {

// An XDG autostart entry ($XDG_CONFIG_HOME/autostart/<id>.desktop) that starts `executable`.
class AutostartLoginItem : public LoginItem {
public:
    AutostartLoginItem(QString autostartFolder, QString entryId, QString executable);

    Status status() const override;
    Result registerItem() override;
    Result unregisterItem() override;
    bool openSystemSettings() override { return false; }

    QString entryPath() const;

private:
    QString m_folder;
    QString m_entryId;
    QString m_executable;
};

} // namespace orbel::platform::linuxbackend
