/*
 * Wraps images supplied by a test as StreamFrames and passes them to a hand-off that feeds the
 * sink; stopping closes it.
 */
#include "SimFrameStream.h"

namespace orbel::platform::sim {

// The depth is read from the member because the parameter has already been moved from; options
// must stay declared before m_handOff.
SimFrameStream::SimFrameStream(StreamOptions options, std::shared_ptr<SerialQueue> queue,
                               std::function<void(const StreamFrame&)> sink)
    : options(std::move(options)), m_handOff(std::move(queue), std::move(sink), this->options.queueDepth) {}

void SimFrameStream::stop() {
    m_running = false;
    m_handOff.close();
}

bool SimFrameStream::push(const QImage& image, double time, const QRect& area) {
    return m_handOff.deliver(StreamFrame{image, time, area});
}

bool SimFrameStream::pushFilled(const QColor& colour, double time) {
    QImage image(options.pixelSize, QImage::Format_RGB32);
    image.fill(colour);
    return push(image, time);
}

} // namespace orbel::platform::sim
