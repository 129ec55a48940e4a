/*
 * Encodes images as H.264 and muxes them into an MP4 file. The constructor opens the encoder,
 * file, frame and scaler; writeHeader must then succeed before images are accepted. Each image is
 * converted into one reused frame and sent to the encoder, and the packets that are ready are
 * written. Completing drains the encoder and ends the file, while abandoning only releases
 * everything.
 */
#include "H264Encoding.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr AVRational kMilliseconds{1, 1000};

// Tries the two named encoders in order of preference, then FFmpeg's default for H.264; null when
// there is none.
const AVCodec* findH264Encoder() {
    for (const char* name : {"libx264", "libopenh264"}) {
        if (const AVCodec* codec = avcodec_find_encoder_by_name(name))
            return codec;
    }
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

void tune(AVCodecContext* codec, const AVCodec* encoder) {
    // The options below are private to libx264 and must be set before avcodec_open2 reads them.
    if (QString::fromLatin1(encoder->name) == "libx264") {
        // Keeps up with a 720p screen on half a core, with the High profile.
        av_opt_set(codec->priv_data, "preset", "superfast", 0);
        av_opt_set(codec->priv_data, "profile", "high", 0);
    }
}
} // namespace

H264Encoding::H264Encoding(const QString& path, QSize pixelSize, double framesPerSecond, long long bitRate)
    : m_size(pixelSize) {
    // The encoders' informational lines are of no use to the user.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = findH264Encoder();
    if (!encoder) {
        m_error = "nenhum codificador H.264 disponível";
        return;
    }
    if (!m_file.prepare(path, "mp4")) {
        m_error = "o formato MP4 não está disponível";
        return;
    }
    m_codec = avcodec_alloc_context3(encoder);
    m_codec->width = pixelSize.width();
    m_codec->height = pixelSize.height();
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    m_codec->time_base = kMilliseconds;
    // Rounded to a whole rate, so 29.97 becomes 30/1; the actual frame times come from each pts.
    m_codec->framerate = AVRational{static_cast<int>(std::lround(framesPerSecond)), 1};
    m_codec->bit_rate = bitRate;
    // 30 frames per second give 33 ms; rates above 2000 would round to 0 and are held at 1.
    m_frameDuration = std::max(1L, std::lround(1000.0 / framesPerSecond));
    // A key frame at least every two seconds' worth of frames, 60 at 30 per second, limits how
    // much a player decodes to seek.
    m_codec->gop_size = static_cast<int>(std::lround(framesPerSecond)) * 2;
    // MP4 keeps the codec's headers in the file header instead of the packets; the flag has to be
    // set before the codec opens.
    if (m_file.wantsGlobalHeader())
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    tune(m_codec, encoder);
    if (avcodec_open2(m_codec, encoder, nullptr) < 0) {
        m_error = QString("o codificador %1 recusou o vídeo").arg(encoder->name);
        release();
        return;
    }
    if (!m_file.open(m_codec)) {
        m_error = "não foi possível criar o arquivo do vídeo";
        release();
        return;
    }
    m_frame = av_frame_alloc();
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = pixelSize.width();
    m_frame->height = pixelSize.height();
    m_scaler =
        sws_getContext(pixelSize.width(), pixelSize.height(), AV_PIX_FMT_BGR0, pixelSize.width(),
                       pixelSize.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (av_frame_get_buffer(m_frame, 0) < 0 || !m_scaler) {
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
    m_headerWritten = m_file.writeHeader(nullptr);
    return m_headerWritten;
}

bool H264Encoding::encode(const QImage& image, long long milliseconds) {
    // The encoder may still refer to the last picture's buffers; the frame then gets new ones, so
    // the conversion does not overwrite a picture in use.
    if (!m_headerWritten || av_frame_make_writable(m_frame) < 0)
        return false;
    // On a little-endian machine RGB32 lies in memory as B, G, R and an unused byte, the BGR0 the
    // scaler was set up for, in a single plane.
    const std::uint8_t* source[] = {image.constBits()};
    const int stride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(m_scaler, source, stride, 0, m_size.height(), m_frame->data, m_frame->linesize);
    // The codec's time base is 1/1000, so milliseconds serve as the pts unchanged.
    m_frame->pts = milliseconds;
    if (avcodec_send_frame(m_codec, m_frame) < 0)
        return false;
    // The encoder may hold pictures back, so one call can write no packet, or packets of earlier
    // images.
    return m_file.writePackets(m_codec, m_frameDuration);
}

bool H264Encoding::complete() {
    if (!m_headerWritten)
        return false;
    // A null frame starts draining; the encoder takes no more images after it.
    avcodec_send_frame(m_codec, nullptr);
    const bool drained = m_file.writePackets(m_codec, m_frameDuration);
    const bool completed = m_file.complete();
    release();
    return drained && completed;
}

void H264Encoding::abandon() {
    release();
}

// sws_freeContext does not clear the pointer it is given, so that is done by hand; the destructor
// runs this again after complete().
void H264Encoding::release() {
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    m_file.close();
}

} // namespace orbel::vistrel
