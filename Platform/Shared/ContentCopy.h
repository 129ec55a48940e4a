#pragma once

#include "../FileSystem.h"

namespace orbel::platform {

// The system's own text for an errno value, in the program's language (Brazilian Portuguese)
// where the system has that translation, else in English. Safe on any thread.
QString systemErrorText(int code);

// What is at `path` once symbolic links are followed, without opening it.
FileSystem::ItemKind itemKindAt(const QString& path);

// FileSystem::copyIntoNewItem on the local disk.
FileSystem::NewItem copyIntoNewItemOnDisk(const QString& from, const QString& folder,
                                          const std::function<QString(int)>& names, const QDateTime& date);

} // namespace orbel::platform
