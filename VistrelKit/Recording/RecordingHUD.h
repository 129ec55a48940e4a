#pragma once

#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QWidget;

namespace orbel::vistrel {

// While a recording runs: a thin red frame just outside the recorded area, which clicks pass
// through, and the control bar beside it, which takes clicks without taking the keyboard. Both
// show on every desktop and are never in the recording (our windows are left out of it).
class RecordingHUD {
public:
    // `region` and `visibleFrame` in screen space (points, y up); the bar stays inside the latter.
    RecordingHUD(QRectF region, QRectF visibleFrame, std::function<void()> stop,
                 std::function<void()> cancel);
    ~RecordingHUD();
    RecordingHUD(const RecordingHUD&) = delete;
    RecordingHUD& operator=(const RecordingHUD&) = delete;

    void show();
    // The bar's clock runs from `startedAt`, the time of the movie's first frame; until then it
    // reads 0:00.
    void startClock(const QDateTime& startedAt);
    // Removes both windows; again does nothing.
    void close();

    // Where the bar of `size` goes (its bottom-left corner, y up): 10 pt below the region, else
    // above it, else inside it above its bottom edge, and 8 pt from the visible frame's sides.
    static QPointF controlBarOrigin(const QRectF& region, const QSizeF& size, const QRectF& visibleFrame);

    QWidget* frameWindow() const { return m_frameWindow; }
    QWidget* controls() const { return m_controls; }

private:
    QRectF m_region;
    QRectF m_visibleFrame;
    std::optional<QDateTime> m_startedAt;
    std::function<void()> m_stop;
    std::function<void()> m_cancel;
    QPointer<QWidget> m_frameWindow;
    QPointer<QWidget> m_controls;
};

} // namespace orbel::vistrel
