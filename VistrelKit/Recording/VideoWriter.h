#pragma once

#include "MovieWriter.h"
#include "Platform/FileSystem.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <memory>

namespace orbel::vistrel {

class H264Encoding;

// H.264 in MP4 through FFmpeg, at max(2 000 000, width × height × 4) bit/s. The movie's time line
// starts at the first whole frame's time; frames keep the times they were taken at.
class VideoWriter : public MovieWriter, public std::enable_shared_from_this<VideoWriter> {
public:
    // The encoder is chosen and the file opened at once, so a missing encoder or an unwritable
    // place is known before any frame is taken.
    // `scheduler` and `files` must outlive the writer.
    static MovieWriterOrError create(const QString& path, QSize pixelSize, double framesPerSecond,
                                     platform::Scheduler& scheduler, platform::FileSystem& files);
    // With the program's scheduler and file system.
    static MovieWriterOrError create(const QString& path, QSize pixelSize, double framesPerSecond) {
        return create(path, pixelSize, framesPerSecond, platform::service<platform::Scheduler>(),
                      platform::service<platform::FileSystem>());
    }
    static long long bitRate(QSize pixelSize);

    ~VideoWriter() override;

    std::shared_ptr<platform::SerialQueue> queue() const override { return m_queue; }
    void append(const platform::StreamFrame& frame) override;
    void finish(std::function<void(MovieResult)> done) override;

    // The frames appended so far; on the queue only.
    int frameCount() const { return m_frames; }

private:
    VideoWriter(QString path, QSize pixelSize, std::unique_ptr<H264Encoding> encoding,
                platform::Scheduler& scheduler, platform::FileSystem& files);
    MovieResult finishOnQueue();

    platform::Scheduler& m_scheduler;
    platform::FileSystem& m_files;
    QString m_path;
    QSize m_pixelSize;
    std::unique_ptr<H264Encoding> m_encoding;
    std::shared_ptr<platform::SerialQueue> m_queue;
    bool m_started = false;
    double m_firstTime = 0;
    long long m_lastMilliseconds = -1;
    int m_frames = 0;
};

} // namespace orbel::vistrel
