#pragma once

#include "EncodedFile.h"

#include <QSize>
#include <QString>

struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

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
    void release();

    QSize m_size;
    int m_framesPerSecond;
    QString m_error;
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    EncodedFile m_file;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_input = nullptr;
    AVFrame* m_filtered = nullptr;
    long long m_next = 0;
};

} // namespace orbel::vistrel
