#pragma once

#include "QuietSpawn.h"

#include <QString>

#include <sys/types.h>

namespace orbel::bench {

// gpick's own colour picker, for measuring beside ours: `gpick -p`, started afresh for each pick
// in a scratch home, shows its floating magnifier at the pointer.
class GpickPeer {
public:
    static bool installed();

    explicit GpickPeer(const QString& home);

    // Starts `gpick -p` (from any thread); its process id, or -1.
    pid_t requestPick();
    // Ends a `gpick -p`, which stays after its picker has closed.
    static void end(pid_t process);

private:
    QuietSpawn m_spawn;
};

} // namespace orbel::bench
