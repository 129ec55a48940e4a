/*
 * Turns stream frames into a movie file: create opens the encoding, append feeds it frames, and
 * finish closes the file on the writer's serial queue and reports the outcome on the main thread.
 * append and finishOnQueue share the encoding and the frame counters without a lock, so both have
 * to run on that queue. Giving up m_encoding is what marks the movie as ended.
 */
#include "VideoWriter.h"

#include "H264Encoding.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr long long kMinimumBitRate = 2'000'000;
}

// Four bits per pixel each second, with a floor: 1920 × 1080 gives 8 294 400 bit/s, while 640 ×
// 480 would give 1 228 800 and gets 2 000 000. The factor 4LL makes the whole product 64-bit.
long long VideoWriter::bitRate(QSize pixelSize) {
    return std::max(kMinimumBitRate, 4LL * pixelSize.width() * pixelSize.height());
}

MovieWriterOrError VideoWriter::create(const QString& path, QSize pixelSize, double framesPerSecond,
                                       platform::Scheduler& scheduler, platform::FileSystem& files) {
    auto encoding = std::make_unique<H264Encoding>(path, pixelSize, framesPerSecond, bitRate(pixelSize));
    if (!encoding->isOpen()) {
        // Clears the path in case the failed opening had already created a file there.
        files.remove(path);
        return {nullptr, encoding->error()};
    }
    // make_shared cannot reach the private constructor. The writer must be held by a shared_ptr,
    // since finish calls shared_from_this.
    return {
        std::shared_ptr<VideoWriter>(new VideoWriter(path, pixelSize, std::move(encoding), scheduler, files)),
        {}};
}

VideoWriter::VideoWriter(QString path, QSize pixelSize, std::unique_ptr<H264Encoding> encoding,
                         platform::Scheduler& scheduler, platform::FileSystem& files)
    : m_scheduler(scheduler), m_files(files), m_path(std::move(path)), m_pixelSize(pixelSize),
      m_encoding(std::move(encoding)), m_queue(scheduler.serialQueue("tavrin.gravacao")) {}

// Defined here because the header only forward-declares H264Encoding, and a unique_ptr needs the
// complete type to destroy it.
VideoWriter::~VideoWriter() = default;

void VideoWriter::append(const platform::StreamFrame& frame) {
    // The encoding was opened for one size, so a frame of another size is dropped, as is a frame
    // that comes after the end.
    if (!m_encoding || frame.image.isNull() || frame.image.size() != m_pixelSize)
        return;
    if (!m_started) {
        // A header that cannot be written now is tried again with the next frame.
        if (!m_encoding->writeHeader())
            return;
        m_started = true;
        m_firstTime = frame.time;
    }
    const QImage image =
        frame.image.format() == QImage::Format_RGB32 || frame.image.format() == QImage::Format_ARGB32
            ? frame.image
            : frame.image.convertToFormat(QImage::Format_RGB32);
    // A first frame at 12.500 s and a next one at 12.533 s give 0 and 33. m_lastMilliseconds
    // starts at -1 so that the first frame's 0 passes the test below.
    const long long milliseconds = std::llround((frame.time - m_firstTime) * 1000.0);
    // A frame no later than the one before has no place on the time line.
    if (milliseconds <= m_lastMilliseconds)
        return;
    // Only an encoded frame moves the last time on; after a failure the next frame is still
    // compared with the last one that got in.
    if (m_encoding->encode(image, milliseconds)) {
        m_lastMilliseconds = milliseconds;
        ++m_frames;
    }
}

MovieResult VideoWriter::finishOnQueue() {
    if (!m_encoding)
        return {MovieResult::Status::failed, "o vídeo já foi encerrado"};
    // Moved out first, so a later append does nothing and a second finish answers failed.
    std::unique_ptr<H264Encoding> encoding = std::move(m_encoding);
    // A header without one encoded frame still counts as empty, and its file is removed below.
    if (m_started && m_frames > 0) {
        if (encoding->complete())
            return {MovieResult::Status::written, {}};
        return {MovieResult::Status::failed, "o vídeo não pôde ser concluído"};
    }
    encoding->abandon();
    m_files.remove(m_path);
    return {MovieResult::Status::empty, {}};
}

void VideoWriter::finish(std::function<void(MovieResult)> done) {
    platform::Scheduler& scheduler = m_scheduler;
    // The job holds the writer, which keeps it alive even if the caller lets go of it right after
    // this call.
    m_queue->async([self = shared_from_this(), &scheduler, done = std::move(done)]() mutable {
        MovieResult result = self->finishOnQueue();
        // The writer owns this queue's thread, so it is let go on the main thread, never here.
        scheduler.post([self = std::move(self), done = std::move(done), result] { done(result); });
    });
}

} // namespace orbel::vistrel
