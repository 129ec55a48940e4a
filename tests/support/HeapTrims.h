#pragma once

#include <cstddef>
#include <vector>

namespace orbel::test {

// A call of malloc_trim this test program made (HeapTrims.cpp stands in for glibc's and hands each
// call on to it): where it ran.
struct HeapTrim {
    int policy = -1; // the thread's scheduling policy (SCHED_OTHER, SCHED_IDLE…)
    bool onMainThread = false;
};

// Every trim made so far, oldest first.
std::vector<HeapTrim> heapTrims();

} // namespace orbel::test
