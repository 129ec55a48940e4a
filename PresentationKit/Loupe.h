#pragma once

#include "CursorFollower.h"

#include "Platform/ScreenCapture.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {
class OrbelToast;
}

namespace orbel::presentation {

class LoupeView;
class OverlayPanel;

// A round magnifier on the pointer: a stream of the display under it, at most 30 frames a
// second and without our own windows, shown enlarged around the pointer. Opening waits for the
// stream; moving to another screen restarts the stream there, the disc keeping the old screen's
// last frame until the first new one comes.
class Loupe {
public:
    static constexpr double kFramesPerSecond = 30;
    static constexpr int kQueueDepth = 4;

    explicit Loupe(OrbelToast& toast);
    ~Loupe();

    double zoom = 2.0;
    double diameter = 280.0;
    // Called when isOn() changes.
    std::function<void()> onStateChange;

    // Closes an open loupe; opens a closed one unless a start is under way.
    void toggle();
    // Closes at once, also a start under way.
    void stop();
    bool isOn() const { return m_on; }
    bool isStarting() const { return m_starting; }

    const CursorFollower& follower() const { return m_follower; }
    // The disc's window.
    OverlayPanel* panel() const { return m_follower.panel(); }
    // The running stream; null while none runs.
    const std::shared_ptr<platform::FrameStream>& stream() const { return m_stream; }
    // What the disc shows: the last whole frame and the square of it that is enlarged.
    const QImage& frame() const;
    QRectF source() const;

private:
    void begin(const platform::Screen& screen);
    void fail(const QString& message);
    // Where the disc goes now: on the pointer, unless the last frame does not hold the square
    // there; the stream is then asked for it and the disc stays where it is.
    QPointF discPlace();
    void follow(const QPointF& point);
    void focusAround(const QRectF& source);
    void changeScreen(const platform::Screen& screen);
    LoupeView* view() const;

    OrbelToast& m_toast;
    CursorFollower m_follower;
    std::shared_ptr<platform::FrameStream> m_stream;
    std::optional<platform::Screen> m_screen;
    bool m_on = false;
    bool m_starting = false;
    std::optional<QPointF> m_discPlace;
    bool m_waitingForFrame = false;
    // Frames of a replaced stream still on their way are told apart by this.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

} // namespace orbel::presentation
