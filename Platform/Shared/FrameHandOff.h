#pragma once

#include "../ScreenCapture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace orbel::platform {

// Hands a stream's frames to its serial queue, keeping at most `depth` waiting there; a frame
// beyond that is dropped rather than piling up behind a slow consumer. Safe from any thread.
class FrameHandOff {
public:
    FrameHandOff(std::shared_ptr<SerialQueue> queue, std::function<void(const StreamFrame&)> sink, int depth);

    // False when the frame was dropped: the queue was full or the hand-off is closed.
    bool deliver(StreamFrame frame);
    // Nothing more is handed over; frames already queued still reach the sink.
    void close();
    int dropped() const { return m_dropped.load(); }

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<std::function<void(const StreamFrame&)>> m_sink;
    int m_depth;
    std::shared_ptr<std::atomic<int>> m_waiting = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> m_dropped{0};
    std::mutex m_mutex;
    bool m_closed = false;
};

} // namespace orbel::platform
