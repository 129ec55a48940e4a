#pragma once

#include <sys/types.h>

#include <map>
#include <vector>

namespace orbel::bench {

// What a process costs while it sits idle: its resident memory, and how often its threads wake.
// A wake-up is a context switch of any of its threads (voluntary and involuntary, the
// `ctxt_switches` lines of /proc/<pid>/task/<tid>/status), so a thread that blocks again after
// each timer counts once per firing. Threads that end during the interval are not counted.
struct ProcessCost {
    double residentMb = -1;
    double wakeUpsPerSecond = -1;
};

// The resident set (VmRSS) in MB; -1 when the process is gone.
double residentMb(pid_t pid);
// Context switches of each thread of the process so far, by thread id; empty when it is gone.
std::map<pid_t, long long> contextSwitches(pid_t pid);
// User and system CPU time the process has used so far, in clock ticks; -1 when it is gone.
long long cpuTicks(pid_t pid);

// The processes' costs over the same `seconds`, spent in our event loop (so what our own
// threads do then counts when one of them is ours); -1 figures for one that ended meanwhile.
std::vector<ProcessCost> measureIdle(const std::vector<pid_t>& processes, double seconds);

// Spends `seconds` in our event loop.
void runOurLoopFor(double seconds);
// Waits, in our event loop, until the process has used no processor for half a second; false
// when that does not happen within `seconds`.
bool waitUntilQuiet(pid_t pid, double seconds);
// How long a quiet interval lasts: ORBEL_BENCH_IDLE_SECONDS, else `fallback`.
double idleSeconds(double fallback);

} // namespace orbel::bench
