/*
 * Queues one malloc_trim(0) on Qt's global pool and returns without waiting.
 */
#include "HeapTrim.h"

#include <QThreadPool>

#include <malloc.h>

namespace orbel::platform::linuxbackend {

void trimHeapInBackground() {
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}

} // namespace orbel::platform::linuxbackend
