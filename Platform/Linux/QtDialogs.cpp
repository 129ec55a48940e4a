#include "QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace orbel::platform::linuxbackend {

std::optional<QString> QtDialogs::chooseFolder(const FolderRequest& request) {
    QFileDialog dialog;
    // The portal's native chooser ignores the prompt and the create-folder choice.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    dialog.setDirectory(request.startFolder);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath());
}

} // namespace orbel::platform::linuxbackend
