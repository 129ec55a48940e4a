/*
 * Finds out whether a process holds a pseudo-terminal master by reading the links in its /proc
 * descriptor folder until one names a ptmx device. The folder is closed on every path after it was
 * opened.
 */
#include "TerminalProcess.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace orbel::platform::linuxbackend {

bool runsTerminal(qint64 pid) {
    if (pid <= 0)
        return false;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* descriptors = opendir(folder.c_str());
    if (!descriptors)
        return false;
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(descriptors);
        if (!entry)
            break;
        if (entry->d_name[0] == '.')
            continue;
        // readlink adds no terminator, so the zeroed spare byte ends the string. A longer target
        // is cut to 63 characters and equals neither name.
        char target[64] = {};
        const std::string link = folder + '/' + entry->d_name;
        const ssize_t size = readlink(link.c_str(), target, sizeof target - 1);
        // Opened through /dev/ptmx, which devpts may show as its own ptmx.
        found = size > 0 && (std::strcmp(target, "/dev/ptmx") == 0 || std::strcmp(target, "/dev/pts/ptmx") == 0);
    }
    closedir(descriptors);
    return found;
}

} // namespace orbel::platform::linuxbackend
