#pragma once

#include "../FileSystem.h"

#include <QByteArray>
#include <QString>

namespace orbel::platform {

// What reading a file found.
struct FileRead {
    enum class Status {
        read,
        missing,
        // Something is there that is not a file we read: a FIFO, a device, a socket, a folder, a
        // file larger than any real one of its kind, or a symbolic link where links are refused.
        refused,
        failed,
    };
    Status status = Status::missing;
    QByteArray contents;
    QString problem;

    bool ok() const { return status == Status::read; }
};

// Reads a regular file whole without ever waiting on it: opened non-blocking (a FIFO with no
// writer opens at once), judged by fstat on what was opened, and read no further than maxBytes.
FileRead readRegularFile(const QString& path, qint64 maxBytes, FileSystem::Links links);

// Renames the item at `path` (a symbolic link itself, never its target) to `path + suffix`, or
// `path + suffix + "-<n>"` when that is taken; the new path, or empty when it could not be moved.
QString setAside(const QString& path, const QString& suffix);

// Makes `path` and its missing parents. Every folder from below `base` down to `path` must be a
// real folder: a symbolic link standing where one should be is set aside (".corrupt") and a
// folder made in its place, so nothing under `base` leads outside it; false where a file stands.
bool makeOwnDirectories(const QString& base, const QString& path);

// Whether `path` and every folder from below `base` down to it are real folders; a symbolic link
// standing where one should be is set aside as makeOwnDirectories does. Nothing is made.
bool isOwnFolder(const QString& base, const QString& path);

} // namespace orbel::platform
