#pragma once

#include <chrono>
#include <shared_mutex>

namespace orbel::platform {

// Files being moved into place hold this lock shared; an exit forced from another thread (a quit
// request the main thread did not answer) takes it whole first, so it never ends the process
// between a finished temporary file and its rename.
std::shared_timed_mutex& commitLock();

// Held while one atomic write commits.
class CommitSection {
public:
    CommitSection() : m_lock(commitLock()) {}

private:
    std::shared_lock<std::shared_timed_mutex> m_lock;
};

// Waits at most `patience` for the commits under way; afterwards none can start. Answers whether
// none was still running.
bool holdCommits(std::chrono::milliseconds patience);

} // namespace orbel::platform
