#include "H264Encoding.h"

#include <QFile>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr AVRational kMilliseconds{1, 1000};

const AVCodec* findH264Encoder() {
    for (const char* name : {"libx264", "libopenh264"}) {
        if (const AVCodec* codec = avcodec_find_encoder_by_name(name))
            return codec;
    }
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

void tune(AVCodecContext* codec, const AVCodec* encoder) {
    if (QString::fromLatin1(encoder->name) == "libx264") {
        // Keeps up with a 720p screen on half a core, with the High profile.
        av_opt_set(codec->priv_data, "preset", "superfast", 0);
        av_opt_set(codec->priv_data, "profile", "high", 0);
    }
}
} // namespace

H264Encoding::H264Encoding(const QString& path, QSize pixelSize, double framesPerSecond, long long bitRate)
    : m_path(path), m_size(pixelSize) {
    // The encoders' informational lines are of no use to the user.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = findH264Encoder();
    if (!encoder) {
        m_error = "nenhum codificador H.264 disponível";
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&m_format, nullptr, "mp4", file.constData()) < 0 || !m_format) {
        m_error = "o formato MP4 não está disponível";
        return;
    }
    m_codec = avcodec_alloc_context3(encoder);
    m_codec->width = pixelSize.width();
    m_codec->height = pixelSize.height();
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    m_codec->time_base = kMilliseconds;
    m_codec->framerate = AVRational{static_cast<int>(std::lround(framesPerSecond)), 1};
    m_codec->bit_rate = bitRate;
    m_frameDuration = std::max(1L, std::lround(1000.0 / framesPerSecond));
    m_codec->gop_size = static_cast<int>(std::lround(framesPerSecond)) * 2;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    tune(m_codec, encoder);
    if (avcodec_open2(m_codec, encoder, nullptr) < 0) {
        m_error = QString("o codificador %1 recusou o vídeo").arg(encoder->name);
        release();
        return;
    }
    m_stream = avformat_new_stream(m_format, nullptr);
    m_stream->time_base = kMilliseconds;
    avcodec_parameters_from_context(m_stream->codecpar, m_codec);
    if (avio_open(&m_format->pb, file.constData(), AVIO_FLAG_WRITE) < 0) {
        m_error = "não foi possível criar o arquivo do vídeo";
        release();
        return;
    }
    m_frame = av_frame_alloc();
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = pixelSize.width();
    m_frame->height = pixelSize.height();
    m_packet = av_packet_alloc();
    m_scaler =
        sws_getContext(pixelSize.width(), pixelSize.height(), AV_PIX_FMT_BGR0, pixelSize.width(),
                       pixelSize.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (av_frame_get_buffer(m_frame, 0) < 0 || !m_packet || !m_scaler) {
        m_error = "sem memória para o vídeo";
        abandon();
    }
}

H264Encoding::~H264Encoding() {
    release();
}

bool H264Encoding::writeHeader() {
    if (!isOpen())
        return false;
    m_headerWritten = avformat_write_header(m_format, nullptr) >= 0;
    return m_headerWritten;
}

bool H264Encoding::encode(const QImage& image, long long milliseconds) {
    if (!m_headerWritten || av_frame_make_writable(m_frame) < 0)
        return false;
    const std::uint8_t* source[] = {image.constBits()};
    const int stride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(m_scaler, source, stride, 0, m_size.height(), m_frame->data, m_frame->linesize);
    m_frame->pts = milliseconds;
    if (avcodec_send_frame(m_codec, m_frame) < 0)
        return false;
    return drainPackets();
}

bool H264Encoding::drainPackets() {
    for (;;) {
        const int received = avcodec_receive_packet(m_codec, m_packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // Without a duration the last frame would end where it begins, and players skip it.
        if (m_packet->duration <= 0)
            m_packet->duration = m_frameDuration;
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if (av_interleaved_write_frame(m_format, m_packet) < 0)
            m_writeFailed = true;
    }
}

bool H264Encoding::complete() {
    if (!m_headerWritten)
        return false;
    avcodec_send_frame(m_codec, nullptr);
    const bool drained = drainPackets();
    const bool trailer = av_write_trailer(m_format) >= 0;
    const bool flushed = m_format->pb && m_format->pb->error == 0;
    const bool closed = avio_closep(&m_format->pb) >= 0;
    release();
    return drained && trailer && flushed && closed && !m_writeFailed;
}

void H264Encoding::abandon() {
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    release();
}

void H264Encoding::release() {
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    m_stream = nullptr;
}

} // namespace orbel::vistrel
