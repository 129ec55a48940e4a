#pragma once

#include "../Dialogs.h"

namespace orbel::platform::linuxbackend {

// Qt's own dialogs, the same on every desktop.
class QtDialogs : public Dialogs {
public:
    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) override;
    std::optional<QString> chooseSaveFile(const SaveFileRequest& request) override;
    void alert(const QString& message, const QString& detail) override;
};

} // namespace orbel::platform::linuxbackend
