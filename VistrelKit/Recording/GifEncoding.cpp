/*
 * Turns equally sized images into a GIF through a filter graph, an encoder and a muxer. The
 * constructor builds that chain and records an error text if a part fails. Each added image is
 * pushed into the graph, and whatever comes out goes through the codec into the file. Completing
 * ends the graph first, then the encoder, then the file, because each stage may still hold data
 * for the next.
 */
#include "GifEncoding.h"

#include <QFile>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace orbel::vistrel {

namespace {
// One palette per frame from its own colours, then Sierra error diffusion onto it.
constexpr char kPaletteFilters[] =
    "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=sierra2_4a";
} // namespace

// isOpen() looks only at the error text, so each failing exit here has to set it.
GifEncoding::GifEncoding(const QString& path, QSize size, int framesPerSecond)
    : m_size(size), m_framesPerSecond(framesPerSecond) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!encoder || !m_file.prepare(path, "gif")) {
        m_error = "o formato GIF não está disponível";
        return;
    }
    if (!openFilters()) {
        m_error = "não foi possível preparar as cores do GIF";
        release();
        return;
    }
    m_codec = avcodec_alloc_context3(encoder);
    m_codec->width = size.width();
    m_codec->height = size.height();
    // Pixels are indices into a palette, the form paletteuse delivers and GIF stores.
    m_codec->pix_fmt = AV_PIX_FMT_PAL8;
    // One tick is one frame, so timestamps simply count up: at 12 frames per second, pts 6 is half
    // a second in.
    m_codec->time_base = AVRational{1, framesPerSecond};
    if (avcodec_open2(m_codec, encoder, nullptr) < 0) {
        m_error = "o codificador de GIF recusou a imagem";
        release();
        return;
    }
    AVDictionary* options = nullptr;
    // For the GIF muxer 0 means looping without end.
    av_dict_set(&options, "loop", "0", 0);
    if (!m_file.open(m_codec) || !m_file.writeHeader(&options)) {
        av_dict_free(&options);
        m_error = "não foi possível criar o arquivo GIF";
        release();
        // The file may already have been created; release() has closed it by now.
        QFile::remove(path);
        return;
    }
    av_dict_free(&options);
    m_input = av_frame_alloc();
    m_filtered = av_frame_alloc();
}

GifEncoding::~GifEncoding() {
    release();
}

bool GifEncoding::openFilters() {
    m_graph = avfilter_graph_alloc();
    // Size, pixel format and time base here must agree with the frames that add() fills in.
    const QByteArray source = QString("video_size=%1x%2:pix_fmt=%3:time_base=1/%4:pixel_aspect=1/1")
                                  .arg(m_size.width())
                                  .arg(m_size.height())
                                  .arg(static_cast<int>(AV_PIX_FMT_BGRA))
                                  .arg(m_framesPerSecond)
                                  .toLatin1();
    if (avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", source.constData(),
                                     nullptr, m_graph) < 0 ||
        avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     m_graph) < 0)
        return false;
    // Named from the outside: our source is an output that feeds the filter text's open input, and
    // our sink is an input that takes its open output.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_sink;
    const bool parsed = avfilter_graph_parse_ptr(m_graph, kPaletteFilters, &inputs, &outputs, nullptr) >= 0;
    // The parser leaves in these lists what it did not connect, so they are freed whether or not
    // it succeeded.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return parsed && avfilter_graph_config(m_graph, nullptr) >= 0;
}

bool GifEncoding::add(const QImage& image) {
    // The row copies below rely on the image having exactly the encoding's size.
    if (!isOpen() || image.size() != m_size)
        return false;
    m_input->format = AV_PIX_FMT_BGRA;
    m_input->width = m_size.width();
    m_input->height = m_size.height();
    if (av_frame_get_buffer(m_input, 0) < 0)
        return false;
    // On a little-endian machine ARGB32 pixels lie in memory as B, G, R, A, which is the frame's
    // BGRA.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    // Copied row by row because the frame may pad its rows: 100 pixels take 400 bytes, but
    // linesize can be larger.
    for (int y = 0; y < m_size.height(); ++y)
        std::memcpy(m_input->data[0] + y * m_input->linesize[0], rgb.constScanLine(y),
                    static_cast<std::size_t>(m_size.width()) * 4);
    m_input->pts = m_next++;
    const bool added = av_buffersrc_add_frame(m_source, m_input) >= 0;
    // On success the graph has already taken the reference; after a failure this drops it, so the
    // next call can allocate new buffers.
    av_frame_unref(m_input);
    return added && pullFrames();
}

bool GifEncoding::pullFrames() {
    for (;;) {
        const int got = av_buffersink_get_frame(m_sink, m_filtered);
        // No output yet is not an error; EOF comes once complete() has ended the input.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // Leaves the picture type to the encoder.
        m_filtered->pict_type = AV_PICTURE_TYPE_NONE;
        const int sent = avcodec_send_frame(m_codec, m_filtered);
        av_frame_unref(m_filtered);
        // Each frame is shown for one frame time; the last one too.
        if (sent < 0 || !m_file.writePackets(m_codec, 1))
            return false;
    }
}

bool GifEncoding::complete() {
    // The codec is null after a first completion, so a second call returns false.
    if (!isOpen() || !m_codec)
        return false;
    // A null frame marks the end of the input and lets the graph hand over what it still holds.
    const bool flushed = av_buffersrc_add_frame(m_source, nullptr) >= 0 && pullFrames();
    avcodec_send_frame(m_codec, nullptr);
    const bool drained = m_file.writePackets(m_codec, 1);
    const bool completed = m_file.complete();
    release();
    return flushed && drained && completed;
}

// Can run repeatedly: FFmpeg's free functions used here set the pointers to null and accept null.
void GifEncoding::release() {
    av_frame_free(&m_filtered);
    av_frame_free(&m_input);
    avcodec_free_context(&m_codec);
    avfilter_graph_free(&m_graph);
    // The graph owned both filter contexts, so these pointers are only cleared.
    m_source = nullptr;
    m_sink = nullptr;
    m_file.close();
}

} // namespace orbel::vistrel
