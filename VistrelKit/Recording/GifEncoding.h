#pragma once

#include <QSize>
#include <QString>

struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class QImage;

namespace orbel::vistrel {

// An endlessly looping GIF written frame by frame through FFmpeg, each frame with a palette of its
// own made from its colours and dithered (error diffusion), so no frame waits for the others.
class GifEncoding {
public:
    // `framesPerSecond` fixes each frame's delay.
    GifEncoding(const QString& path, QSize size, int framesPerSecond);
    ~GifEncoding();
    GifEncoding(const GifEncoding&) = delete;
    GifEncoding& operator=(const GifEncoding&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // An RGB32 image of the encoding's size, shown after the ones before it.
    bool add(const QImage& image);
    // Writes what is left and the file's end; false when the file could not be completed.
    bool complete();

private:
    bool openFilters();
    bool pullFrames();
    bool writePackets();
    void release();

    QSize m_size;
    int m_framesPerSecond;
    QString m_error;
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_input = nullptr;
    AVFrame* m_filtered = nullptr;
    AVPacket* m_packet = nullptr;
    long long m_next = 0;
    bool m_writeFailed = false;
};

} // namespace orbel::vistrel
