#pragma once

#include <QString>

#include <optional>

namespace orbel::platform {

// The desktop's standard dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    struct FolderRequest {
        // Where the chooser opens; an absolute path.
        QString startFolder;
        // The title of the button that accepts the choice.
        QString prompt;
        bool canCreateFolders = true;
    };
    // Asks for a folder and waits for the answer: its absolute path, nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(const FolderRequest& request) = 0;
};

} // namespace orbel::platform
