#pragma once

#include "Platform/Handle.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;

namespace orbel::vistrel {

// The recording bar's row: a red dot, the time since the recording began (refreshed every
// second), "Parar" and "Descartar", on a capsule.
class RecordingControls : public QWidget {
public:
    RecordingControls(QDateTime startedAt, std::function<void()> stop, std::function<void()> cancel);

    // Whole seconds as minutes and seconds: "0:00", "1:00", "75:03"; negative times read 0:00.
    static QString elapsedText(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QDateTime m_startedAt;
    QLabel* m_elapsed = nullptr;
    platform::Handle m_ticks;
};

} // namespace orbel::vistrel
