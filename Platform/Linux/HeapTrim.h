#pragma once

namespace orbel::platform::linuxbackend {

// Hands the memory glibc keeps after frees back to the system, on a thread of Qt's pool. The trim
// takes each arena's lock in turn, and an idle-priority thread may hold its arena's lock while it
// waits for a processor: the main thread must never wait with it. Main thread only: a pool thread
// started from an idle-priority thread would inherit that priority.
void trimHeapInBackground();

} // namespace orbel::platform::linuxbackend
