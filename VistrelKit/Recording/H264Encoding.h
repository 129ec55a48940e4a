#pragma once

#include "EncodedFile.h"

#include <QSize>
#include <QString>

struct AVCodecContext;
struct AVFrame;
struct SwsContext;

class QImage;

namespace orbel::vistrel {

// One H.264 stream in an MP4 file, through FFmpeg's libraries. Not thread-safe: one thread at a
// time, in order.
class H264Encoding {
public:
    // The encoder Debian's FFmpeg offers (libx264, else OpenH264, else any H.264 encoder), opened
    // for the size, and the file created. On failure `error` says why and nothing is left on disk.
    H264Encoding(const QString& path, QSize pixelSize, double framesPerSecond, long long bitRate);
    ~H264Encoding();
    H264Encoding(const H264Encoding&) = delete;
    H264Encoding& operator=(const H264Encoding&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    bool writeHeader();
    // An RGB32 image of the encoding's size, at `milliseconds` from the first frame; times must
    // grow.
    bool encode(const QImage& image, long long milliseconds);
    // Flushes the encoder and writes the file's index; false when the movie could not be completed.
    bool complete();
    // Closes the file without completing it.
    void abandon();

private:
    void release();

    QSize m_size;
    QString m_error;
    EncodedFile m_file;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    // In milliseconds, the codec's time base: without it the last frame would end where it
    // begins, and players skip it.
    long m_frameDuration = 33;
    bool m_headerWritten = false;
};

} // namespace orbel::vistrel
