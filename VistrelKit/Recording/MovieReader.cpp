/*
 * Opens a media file with FFmpeg and hands out its video frames one at a time as opaque RGB32
 * images. The constructor does all the opening and stores the first failure as text in m_error,
 * which is what isOpen() tests. next() feeds packets to the decoder until a frame comes out, and
 * convert() scales that frame to m_outputSize. The packet, the frames and the scaler are reused
 * from call to call, so a reader has a single position that only moves forward.
 */
#include "MovieReader.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>

namespace orbel::vistrel {

MovieReader::MovieReader(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    if (avformat_open_input(&m_format, file.constData(), nullptr, nullptr) < 0) {
        m_error = "não foi possível abrir o vídeo";
        return;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        m_error = "o vídeo está danificado";
        return;
    }
    const AVCodec* decoder = nullptr;
    m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m_streamIndex < 0 || !decoder) {
        m_error = "o arquivo não tem vídeo legível";
        return;
    }
    m_codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(m_codec, m_format->streams[m_streamIndex]->codecpar);
    if (avcodec_open2(m_codec, decoder, nullptr) < 0) {
        m_error = "o vídeo não pôde ser decodificado";
        return;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    m_rgb = av_frame_alloc();
    // Needs m_codec opened first, since size() reads the dimensions from it.
    m_outputSize = size();
}

// These calls all accept null, so a reader whose constructor returned early is released the same
// way.
MovieReader::~MovieReader() {
    sws_freeContext(m_scaler);
    av_packet_free(&m_packet);
    av_frame_free(&m_rgb);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
}

// The stream's own length wins over the container's. They count in different units: 46080 ticks of
// 1/15360 s make 3 s, and so do 3000000 container units.
double MovieReader::duration() const {
    if (!m_format || m_streamIndex < 0)
        return std::numeric_limits<double>::quiet_NaN();
    const AVStream* stream = m_format->streams[m_streamIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        return static_cast<double>(m_format->duration) / AV_TIME_BASE;
    return std::numeric_limits<double>::quiet_NaN();
}

QSize MovieReader::size() const {
    return m_codec ? QSize(m_codec->width, m_codec->height) : QSize();
}

QString MovieReader::codecName() const {
    return m_codec && m_codec->codec ? QString::fromLatin1(m_codec->codec->name) : QString();
}

void MovieReader::setOutputSize(QSize size) {
    m_outputSize = size;
}

std::optional<DecodedFrame> MovieReader::next() {
    if (!isOpen())
        return std::nullopt;
    for (;;) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received >= 0)
            return convert();
        // EAGAIN means the decoder needs input; other codes mean the end or an error. While
        // draining there is no more input to give, so EAGAIN ends the loop too.
        if (received != AVERROR(EAGAIN) || m_draining)
            return std::nullopt;
        // The decoder wants more: the next packet of our stream, or the end of the file.
        int read = 0;
        // Packets of other streams, such as sound, are skipped, and each must be unreferenced
        // before the next read.
        while ((read = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != m_streamIndex)
            av_packet_unref(m_packet);
        if (read < 0) {
            // A null packet makes the decoder release the frames it still holds back. A read error
            // is treated like the end of the file.
            m_draining = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        const int sent = avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
        if (sent < 0)
            return std::nullopt;
    }
}

std::optional<DecodedFrame> MovieReader::convert() {
    const AVStream* stream = m_format->streams[m_streamIndex];
    const std::int64_t pts = m_frame->best_effort_timestamp;
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    DecodedFrame decoded;
    // With a start of 1024, a timestamp of 1536 and ticks of 1/512 s, the time is 1 s. A frame
    // without a timestamp gets 0.
    decoded.time = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts - start) * av_q2d(stream->time_base);
    // Returns the same scaler while sizes and format stay the same, and replaces it when they
    // change.
    m_scaler = sws_getCachedContext(
        m_scaler, m_frame->width, m_frame->height, static_cast<AVPixelFormat>(m_frame->format),
        m_outputSize.width(), m_outputSize.height(), AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return std::nullopt;
    // swscale writes whole blocks of pixels, past the end of a row that is not a multiple of
    // them: it draws into a padded frame, copied into the image after.
    if (m_rgb->width != m_outputSize.width() || m_rgb->height != m_outputSize.height()) {
        // Unreferencing also resets the frame's fields, so format and size are set after it.
        av_frame_unref(m_rgb);
        m_rgb->format = AV_PIX_FMT_BGRA;
        m_rgb->width = m_outputSize.width();
        m_rgb->height = m_outputSize.height();
        if (av_frame_get_buffer(m_rgb, 64) < 0)
            return std::nullopt;
    }
    sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, m_rgb->data, m_rgb->linesize);
    av_frame_unref(m_frame);
    decoded.image = QImage(m_outputSize, QImage::Format_RGB32);
    // Rows are copied singly because the padded frame's stride can exceed the image's: 10 pixels
    // take 40 bytes but sit in a 64-byte row.
    for (int y = 0; y < m_outputSize.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(m_rgb->data[0] + y * m_rgb->linesize[0]);
        auto* line = reinterpret_cast<QRgb*>(decoded.image.scanLine(y));
        // RGB32 wants the top byte opaque, whatever the file's alpha says.
        for (int x = 0; x < m_outputSize.width(); ++x)
            line[x] = source[x] | 0xFF000000u;
    }
    return decoded;
}

} // namespace orbel::vistrel
