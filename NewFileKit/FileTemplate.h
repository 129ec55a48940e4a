#pragma once

#include <QString>

namespace orbel::newfile {

// One item of the template folder: a file whose content is copied into each new file, or a folder
// copied with everything inside it.
struct FileTemplate {
    // Absolute path of the item in the template folder.
    QString path;
    bool isFolder = false;

    // The item's file name with its extension: unique within one listing, and the key the
    // file-manager extension and the use counts name it by.
    QString id() const;
    // A folder's whole name; a file's name without its last extension ("arquivo.tar.gz" → "arquivo.tar").
    QString displayName() const;
    // The last extension without the dot, "" when there is none (folders carry one too).
    QString fileExtension() const;

    friend bool operator==(const FileTemplate&, const FileTemplate&) = default;
};

// The file manager's order of names: case-insensitive, runs of digits compared by their value.
bool displayOrderLess(const QString& a, const QString& b);

} // namespace orbel::newfile
