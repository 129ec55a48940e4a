#pragma once

#include "../ScreenCapture.h"
#include "../Shared/FrameHandOff.h"

#include <QColor>

namespace orbel::platform::sim {

// A stream whose frames a test hands over; they reach the sink through the stream's queue,
// which the simulated scheduler runs when drained.
class SimFrameStream : public FrameStream {
public:
    SimFrameStream(StreamOptions options, std::shared_ptr<SerialQueue> queue,
                   std::function<void(const StreamFrame&)> sink);

    void stop() override;
    void focus(const QRectF& rect) override { focused = rect; }
    int droppedFrames() const override { return m_handOff.dropped(); }

    // False once stopped or while the queue is full. `area`: where the image lies in the
    // stream's pixels, as a focused stream tells; empty for the whole stream.
    bool push(const QImage& image, double time, const QRect& area = {});
    // A frame of the stream's own size in one colour.
    bool pushFilled(const QColor& colour, double time);

    bool running() const { return m_running; }
    const StreamOptions options;
    // The last focus asked for.
    QRectF focused;

private:
    FrameHandOff m_handOff;
    bool m_running = true;
};

} // namespace orbel::platform::sim
