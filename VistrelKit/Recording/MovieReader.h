#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace orbel::vistrel {

struct DecodedFrame {
    // RGB32, at the reader's output size.
    QImage image;
    // Seconds from the start of the file's time line.
    double time = 0;
};

// The video frames of a movie or animation file, decoded one after the other through FFmpeg.
class MovieReader {
public:
    explicit MovieReader(const QString& path);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    // Why the file could not be read, fit to show the user.
    const QString& error() const { return m_error; }

    // Seconds; not finite when the file does not say.
    double duration() const;
    QSize size() const;
    QString codecName() const;
    // Frames are scaled to this size (the movie's own until set).
    void setOutputSize(QSize size);

    // The next frame, or nullopt at the end of the file or on a decoding error.
    std::optional<DecodedFrame> next();

private:
    std::optional<DecodedFrame> convert();

    QString m_error;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_rgb = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_streamIndex = -1;
    QSize m_outputSize;
    bool m_draining = false;
};

} // namespace orbel::vistrel
