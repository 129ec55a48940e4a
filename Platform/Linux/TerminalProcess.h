#pragma once

#include <QtGlobal>

namespace orbel::platform::linuxbackend {

// Whether the process runs a terminal: it holds the master side of a pseudo-terminal open, as
// every terminal emulator does (xterm, urxvt, st...) and few other programs. False when its
// descriptors cannot be read (another user's process).
bool runsTerminal(qint64 pid);

} // namespace orbel::platform::linuxbackend
