#include "CommitGuard.h"

namespace orbel::platform {

std::shared_timed_mutex& commitLock() {
    static std::shared_timed_mutex lock;
    return lock;
}

bool holdCommits(std::chrono::milliseconds patience) {
    // Kept held on purpose: the caller ends the process next.
    return commitLock().try_lock_for(patience);
}

} // namespace orbel::platform
