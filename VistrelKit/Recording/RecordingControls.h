#pragma once

#include "Platform/Handle.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace orbel::vistrel {

// The recording bar's row: a red dot, the time since the recording's first frame (refreshed every
// second; "0:00" until that frame), "Parar" and "Descartar", on a capsule.
class RecordingControls : public QWidget {
public:
    RecordingControls(std::function<void()> stop, std::function<void()> cancel);

    // The clock runs from `startedAt` on.
    void startClock(const QDateTime& startedAt);

    // Whole seconds as minutes and seconds: "0:00", "1:00", "75:03"; negative times read 0:00.
    static QString elapsedText(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::optional<QDateTime> m_startedAt;
    QLabel* m_elapsed = nullptr;
    platform::Handle m_ticks;
};

} // namespace orbel::vistrel
