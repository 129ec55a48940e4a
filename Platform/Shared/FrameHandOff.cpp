/*
 * Counts a frame in before queuing it and out just before the sink runs, so with a depth of 1 one
 * frame can wait while another is consumed.
 */
#include "FrameHandOff.h"

#include "../Scheduler.h"

namespace orbel::platform {

FrameHandOff::FrameHandOff(std::shared_ptr<SerialQueue> queue, std::function<void(const StreamFrame&)> sink,
                           int depth)
    : m_queue(std::move(queue)),
      m_sink(std::make_shared<std::function<void(const StreamFrame&)>>(std::move(sink))),
      m_depth(depth < 1 ? 1 : depth) {}

bool FrameHandOff::deliver(StreamFrame frame) {
    std::lock_guard lock(m_mutex);
    if (m_closed || m_waiting->load() >= m_depth) {
        ++m_dropped;
        return false;
    }
    ++*m_waiting;
    // The task shares ownership of the sink and the counter, so it can still run once this object
    // is gone.
    m_queue->async([sink = m_sink, waiting = m_waiting, frame = std::move(frame)] {
        --*waiting;
        (*sink)(frame);
    });
    return true;
}

void FrameHandOff::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

} // namespace orbel::platform
