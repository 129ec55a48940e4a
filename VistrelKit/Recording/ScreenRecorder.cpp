/*
 * Runs one screen recording at a time through three states: idle, starting while the writer is
 * made in the background, and recording once the stream runs. start() prepares a Recording,
 * begin() opens the stream and shows the HUD, and stop() hands everything to finishRecording() and
 * is idle again at once, so the next recording can start while the last is being saved. Callbacks
 * that come back later hold a weak pointer to m_lifetime and check it before touching the
 * recorder.
 */
#include "ScreenRecorder.h"

#include "FreeFilePath.h"
#include "MovieEncoding.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Scheduler.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/YUpRect.h"
#include "RecordingHUD.h"
#include "RecordingSaver.h"

#include <QDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr int kQueueDepth = 6;
const QString kStartLogCategory = QStringLiteral("Gravação");

// Rounds to whole pixels, then clears the lowest bit to get an even number: 100.5 points at scale
// 2 make 201, which becomes 200. Anything below 3, zero and negative sizes included, becomes 2.
int evenSide(double points, double scale) {
    const auto pixels = static_cast<long long>(std::round(points * scale));
    return pixels < 3 ? 2 : static_cast<int>(pixels & ~1LL);
}

// The fallback serves when the display is not among the listed screens.
QRectF visibleFrameOf(const QString& displayId, const QRectF& fallback) {
    for (const platform::Screen& screen : platform::service<platform::Screens>().screens()) {
        if (screen.id == displayId)
            return screen.visibleFrame;
    }
    return fallback;
}
} // namespace

// What one recording needs from start() to stop(). It is shared with the callbacks, which also
// compare it with m_current to tell whether their recording is still the current one.
struct ScreenRecorder::Recording {
    QString displayId;
    QRectF rect;
    RecordingFormat format = RecordingFormat::mp4;
    bool showsCursor = true;
    QString folder;
    QString moviePath;
    QSize pixelSize;
    // The area in screen space, and what the bar must stay inside.
    QRectF region;
    QRectF visibleFrame;
    // Set by stop() while the writer is still being made, and read by begin(), which then opens no
    // stream.
    bool cancelled = false;
};

// An empty makeWriter is replaced by createMovieWriter, so m_makeWriter can be called without a
// check.
ScreenRecorder::ScreenRecorder(RecorderOutlets outlets, MovieWriterFactory makeWriter)
    : m_outlets(std::move(outlets)),
      m_makeWriter(makeWriter ? std::move(makeWriter) : MovieWriterFactory(&createMovieWriter)) {}

ScreenRecorder::~ScreenRecorder() {
    // A recording outlives its recorder only as far as saving it: what was recorded is kept.
    stop(false);
}

QSize ScreenRecorder::pixelSize(const QSizeF& points, double scale) {
    return QSize(evenSide(points.width(), scale), evenSide(points.height(), scale));
}

double ScreenRecorder::framesPerSecond(RecordingFormat format) {
    // Used both for making the writer and for the stream's options, so the two agree on the rate.
    return format == RecordingFormat::gif ? 15 : 30;
}

QString ScreenRecorder::freePath(const QString& folder, const QDateTime& startedAt, RecordingFormat format) {
    // The quotes keep the word between date and time from being read as format letters.
    const QString base = "Gravação " + startedAt.toString("yyyy-MM-dd 'às' HH.mm.ss");
    return freeFilePath(folder, base, format == RecordingFormat::gif ? "gif" : "mp4");
}

void ScreenRecorder::start(const QString& displayId, const QRectF& rect, RecordingFormat format,
                           bool showsCursor, const QString& folder) {
    if (m_state != State::idle)
        return;
    auto content = platform::service<platform::ScreenCapture>().shareableContent();
    if (!content) {
        failStart(content.message);
        return;
    }
    const auto display = std::find_if(content->displays.begin(), content->displays.end(),
                                      [&](const platform::CaptureDisplay& d) { return d.id == displayId; });
    if (display == content->displays.end()) {
        failStart("tela não encontrada");
        return;
    }
    auto recording = std::make_shared<Recording>();
    recording->displayId = displayId;
    recording->rect = rect;
    recording->format = format;
    recording->showsCursor = showsCursor;
    recording->folder = folder;
    recording->pixelSize = pixelSize(rect.size(), display->pixelScale);
    // The temporary file is an MP4 even for a GIF, which is converted from it after stopping. The
    // unique name keeps it apart from earlier recordings still being saved.
    recording->moviePath =
        QDir(platform::service<platform::FileSystem>().temporaryDirectory())
            .filePath("tavrin-gravacao-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                      ".mp4");
    const QRectF& frame = display->frame;
    // rect is measured down from the display's top left corner, region up from the bottom. On a
    // display from 0 to 900, a rect at y 100 with height 300 gets 900 - 100 - 300 = 500 and spans
    // 500 to 800.
    recording->region = QRectF(platform::minX(frame) + rect.x(),
                               platform::maxY(frame) - rect.y() - rect.height(), rect.width(), rect.height());
    recording->visibleFrame = visibleFrameOf(displayId, frame);

    // Set before the background work begins, so a second start() is refused and stop() has a
    // recording to cancel.
    m_state = State::starting;
    m_current = recording;
    // Opening the encoder and the file takes a moment: off the main thread.
    auto made = std::make_shared<MovieWriterOrError>();
    std::weak_ptr<int> alive = m_lifetime;
    platform::service<platform::Scheduler>().background(
        [made, makeWriter = m_makeWriter, recording] {
            *made =
                makeWriter(recording->moviePath, recording->pixelSize, framesPerSecond(recording->format));
        },
        [this, alive, made, recording] {
            // The recorder is gone, so no member may be touched. Finishing a writer that got no
            // frame deletes its file.
            if (alive.expired()) {
                if (made->writer)
                    made->writer->finish([](MovieResult) {});
                return;
            }
            begin(recording, std::move(*made));
        });
}

void ScreenRecorder::begin(std::shared_ptr<Recording> recording, MovieWriterOrError made) {
    if (recording->cancelled) {
        // Nothing was recorded: the writer deletes its empty file.
        if (made.writer)
            made.writer->finish([](MovieResult) {});
        // stop() left the state at starting, which kept a new start() out until this writer had
        // been dealt with.
        m_state = State::idle;
        m_current.reset();
        return;
    }
    if (!made.writer) {
        failStart(made.error);
        return;
    }
    platform::StreamOptions options;
    options.displayId = recording->displayId;
    options.rect = recording->rect;
    options.pixelSize = recording->pixelSize;
    options.framesPerSecond = framesPerSecond(recording->format);
    options.showsCursor = recording->showsCursor;
    options.queueDepth = kQueueDepth;
    std::shared_ptr<MovieWriter> writer = made.writer;
    platform::Scheduler& scheduler = platform::service<platform::Scheduler>();
    std::weak_ptr<int> alive = m_lifetime;
    // The movie's time begins at its first frame; so does the bar's clock, and not before.
    auto firstFrameSeen = std::make_shared<std::atomic<bool>>(false);
    // Frames arrive on the writer's own queue, where append() has to run. The handler therefore
    // leaves the recorder's members alone and posts the clock's start to the scheduler.
    auto stream = platform::service<platform::ScreenCapture>().startStream(
        options, writer->queue(),
        [this, writer, firstFrameSeen, alive, recording, &scheduler](const platform::StreamFrame& frame) {
            writer->append(frame);
            // exchange() returns false just once, so only the first frame goes on to start the
            // clock.
            if (firstFrameSeen->exchange(true))
                return;
            scheduler.post([this, alive, recording, time = frame.time, &scheduler] {
                // By the time this runs, the recording may have been stopped or another one begun.
                if (alive.expired() || m_current != recording || !m_hud)
                    return;
                // Turns the frame's uptime into wall-clock time. With an uptime of 120.250 and a
                // frame at 120.000, the clock starts 250 ms before now, so the delay in getting
                // here is not lost.
                const auto sinceFrame = std::llround((scheduler.uptime() - time) * 1000.0);
                m_hud->startClock(scheduler.now().addMSecs(-sinceFrame));
            });
        });
    if (!stream) {
        // Without a stream no frame will come; finishing makes the writer delete its empty file.
        writer->finish([](MovieResult) {});
        failStart(stream.message);
        return;
    }
    m_state = State::recording;
    m_stream = *stream;
    m_writer = writer;
    // This time goes into the saved file's name; the bar's clock uses the first frame's time
    // instead.
    m_startedAt = scheduler.now();
    auto stopAction = [this, alive](bool discard) {
        if (!alive.expired())
            stop(discard);
    };
    m_hud = std::make_unique<RecordingHUD>(
        recording->region, recording->visibleFrame, [stopAction] { stopAction(false); },
        [stopAction] { stopAction(true); });
    m_hud->show();
}

void ScreenRecorder::failStart(const QString& message) {
    m_state = State::idle;
    m_current.reset();
    platform::service<platform::Log>().error(kStartLogCategory, message);
    m_outlets.toast("Não deu para gravar: " + message, "exclamationmark.triangle.fill", 3);
}

// While starting there is no stream to stop yet, so the recording is only marked, and begin()
// drops it whatever discard says. When idle, nothing happens.
void ScreenRecorder::stop(bool discard) {
    if (m_state == State::starting) {
        m_current->cancelled = true;
        return;
    }
    if (m_state != State::recording)
        return;
    StoppedRecording stopped;
    // Taking the stream and writer out leaves the members null, and StoppedRecording carries them
    // from here on.
    stopped.stream = std::exchange(m_stream, nullptr);
    stopped.writer = std::exchange(m_writer, nullptr);
    stopped.moviePath = m_current->moviePath;
    stopped.folder = m_current->folder;
    stopped.startedAt = m_startedAt;
    stopped.format = m_current->format;
    stopped.discard = discard;
    // The recorder is made idle before the hand-over, since saving goes on without it.
    m_state = State::idle;
    m_current.reset();
    m_hud.reset();
    finishRecording(std::move(stopped), m_outlets);
}

} // namespace orbel::vistrel
