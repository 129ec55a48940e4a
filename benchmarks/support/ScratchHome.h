#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace orbel::bench {

// Points the settings and data folders at a scratch home, so a benchmark never touches the user's.
inline void useScratchHome(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
}

} // namespace orbel::bench
