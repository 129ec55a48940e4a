#pragma once

#include <QString>
#include <QStringList>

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

    struct OpenFileRequest {
        QString startFolder;
        // Only files of these MIME types can be chosen ("image/*" style patterns allowed).
        QStringList mimeTypes;
    };
    // Asks for one existing file and waits: its absolute path, nullopt when cancelled.
    virtual std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) = 0;

    struct SaveFileRequest {
        QString startFolder;
        QString proposedName;
        // The one MIME type the file is to have.
        QString mimeType;
    };
    // Asks where to save a file and waits: its absolute path, nullopt when cancelled. The
    // dialog itself asks before an existing file is to be replaced.
    virtual std::optional<QString> chooseSaveFile(const SaveFileRequest& request) = 0;

    // A warning with one button that closes it; waits until it is closed.
    virtual void alert(const QString& message, const QString& detail) = 0;
};

} // namespace orbel::platform
