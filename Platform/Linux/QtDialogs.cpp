/*
 * Shows modal Qt dialogs that hold the caller until the user answers. Each chooser fills its own
 * QFileDialog from the request, then chosenFile runs it and turns the outcome into one absolute
 * path, or nullopt on cancel. Nothing is kept between calls.
 */
#include "QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace orbel::platform::linuxbackend {

namespace {

std::optional<QString> chosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    // Works on the path's text, so "/home/a/../b" becomes "/home/b"; symbolic links stay
    // unresolved and the file need not exist yet, as when saving.
    return QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath());
}

} // namespace

std::optional<QString> QtDialogs::chooseFolder(const FolderRequest& request) {
    QFileDialog dialog;
    // The portal's native chooser ignores the prompt and the create-folder choice.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // ReadOnly also stops renaming and deleting inside the dialog, not just creating folders.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    dialog.setDirectory(request.startFolder);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    return chosenFile(dialog);
}

std::optional<QString> QtDialogs::chooseFileToOpen(const OpenFileRequest& request) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(request.startFolder);
    dialog.setMimeTypeFilters(request.mimeTypes);
    return chosenFile(dialog);
}

std::optional<QString> QtDialogs::chooseSaveFile(const SaveFileRequest& request) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(request.startFolder);
    dialog.setMimeTypeFilters({request.mimeType});
    dialog.selectFile(request.proposedName);
    return chosenFile(dialog);
}

void QtDialogs::alert(const QString& message, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok);
    box.setInformativeText(detail);
    // Ok is the only button, so the result has nothing to tell.
    box.exec();
}

} // namespace orbel::platform::linuxbackend
