/*
 * Shortens paths in the home folder to a leading tilde.
 */
#include "FileSystem.h"

namespace orbel::platform {

QString FileSystem::abbreviatingWithTilde(const QString& path) const {
    QString home = homeDirectory();
    while (home.size() > 1 && home.endsWith('/'))
        home.chop(1);
    if (home.isEmpty() || home == "/")
        return path;
    if (path == home)
        return "~";
    // The added slash keeps "/home/anabel" from matching the home "/home/ana".
    if (path.startsWith(home + '/'))
        return "~" + path.mid(home.size());
    return path;
}

} // namespace orbel::platform
