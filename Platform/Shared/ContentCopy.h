#pragma once

#include "../FileSystem.h"

namespace orbel::platform {

// Why an operation failed, for the user: the common reasons a file cannot be made (read-only,
// full, no permission, quota, name too long, link loop) in Portuguese; any other in the system's
// own text, in Portuguese where the system has that translation, else in English. Safe on any
// thread.
QString systemErrorText(int code);

// What is at `path` once symbolic links are followed, without opening it.
FileSystem::ItemKind itemKindAt(const QString& path);

// FileSystem::copyIntoNewItem on the local disk.
FileSystem::NewItem copyIntoNewItemOnDisk(const QString& from, const QString& folder,
                                          const std::function<QString(int)>& names, const QDateTime& date,
                                          const std::atomic<bool>& stop);

} // namespace orbel::platform
