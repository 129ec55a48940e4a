#pragma once

#include "MovieWriter.h"
#include "VistrelKit/Settings/SettingsEnums.h"

#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace orbel::platform {
class FrameStream;
}

namespace orbel::vistrel {

class RecordingHUD;

// What the recorder tells the user and hands over, set by its owner.
struct RecorderOutlets {
    // A short message: text, symbol name, seconds shown.
    std::function<void(const QString& message, const QString& symbol, double seconds)> toast;
    // Puts the file on the clipboard as its only item.
    std::function<void(const QString& path)> copyFile;
};

// Records an area of one display into an MP4 movie or an animated GIF, one recording at a time:
// a stream of the area feeds a movie writer while the red frame and the control bar show; when
// stopped the movie is saved into the folder (converted to GIF when asked) and put on the
// clipboard, or thrown away.
class ScreenRecorder {
public:
    explicit ScreenRecorder(RecorderOutlets outlets, MovieWriterFactory makeWriter = nullptr);
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    // True from the moment frames flow until stop.
    bool isRecording() const { return m_state == State::recording; }
    // Between start and the first moment frames flow.
    bool isStarting() const { return m_state == State::starting; }

    // `rect` in the display's own points (origin at its top-left corner, y down). Does nothing
    // while a recording runs or starts: never two streams at once.
    void start(const QString& displayId, const QRectF& rect, RecordingFormat format, bool showsCursor,
               const QString& folder);
    // Ends the recording, keeping it or throwing it away; while starting, the start is called off
    // (so a record action that finds the recorder starting stops it rather than opening another
    // selection).
    void stop(bool discard);

    // The movie's size for a rectangle of points at a pixel scale: even sides of at least 2.
    static QSize pixelSize(const QSizeF& points, double scale);
    static double framesPerSecond(RecordingFormat format);
    // "Gravação <date>.<ext>", else with " (2)", " (3)"... before the extension: the first name
    // not taken in the folder.
    static QString freePath(const QString& folder, const QDateTime& startedAt, RecordingFormat format);

    RecordingHUD* hud() const { return m_hud.get(); }

private:
    enum class State { idle, starting, recording };
    struct Recording;

    void begin(std::shared_ptr<Recording> recording, MovieWriterOrError made);
    void failStart(const QString& message);

    RecorderOutlets m_outlets;
    MovieWriterFactory m_makeWriter;
    State m_state = State::idle;
    std::shared_ptr<Recording> m_current;
    std::shared_ptr<platform::FrameStream> m_stream;
    std::shared_ptr<MovieWriter> m_writer;
    QDateTime m_startedAt;
    std::unique_ptr<RecordingHUD> m_hud;
    // Work that finishes after the recorder is gone checks it.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::vistrel
