/*
 * Wraps FFmpeg's muxing calls for a single video stream. The order is prepare, open, writeHeader,
 * writePackets as often as needed, then complete; close drops the file at whatever point it was
 * reached and may be repeated. A failed packet write is remembered in a flag until complete
 * reports it.
 */
#include "EncodedFile.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orbel::vistrel {

EncodedFile::~EncodedFile() {
    close();
}

bool EncodedFile::prepare(const QString& path, const char* formatName) {
    m_path = QFile::encodeName(path);
    return avformat_alloc_output_context2(&m_format, nullptr, formatName, m_path.constData()) >= 0 &&
           m_format;
}

bool EncodedFile::wantsGlobalHeader() const {
    return m_format && (m_format->oformat->flags & AVFMT_GLOBALHEADER);
}

bool EncodedFile::open(const AVCodecContext* codec) {
    m_stream = avformat_new_stream(m_format, nullptr);
    m_packet = av_packet_alloc();
    if (!m_stream || !m_packet)
        return false;
    m_stream->time_base = codec->time_base;
    avcodec_parameters_from_context(m_stream->codecpar, codec);
    return avio_open(&m_format->pb, m_path.constData(), AVIO_FLAG_WRITE) >= 0;
}

bool EncodedFile::writeHeader(AVDictionary** options) {
    return avformat_write_header(m_format, options) >= 0;
}

bool EncodedFile::writePackets(AVCodecContext* codec, long long duration) {
    for (;;) {
        const int received = avcodec_receive_packet(codec, m_packet);
        // EAGAIN means the codec wants another frame first, EOF that it is fully drained; both end
        // the loop normally.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        if (m_packet->duration <= 0)
            m_packet->duration = duration;
        // Writing the header may change the stream's time base, so each packet is converted: from
        // 1/1000 to 1/16000, a pts of 33 becomes 528.
        av_packet_rescale_ts(m_packet, codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // The loop goes on after a failed write, so the codec is still emptied.
        if (av_interleaved_write_frame(m_format, m_packet) < 0)
            m_writeFailed = true;
    }
}

bool EncodedFile::complete() {
    const bool trailer = av_write_trailer(m_format) >= 0;
    // Read before avio_closep, which frees the I/O context that holds the error.
    const bool flushed = m_format->pb && m_format->pb->error == 0;
    const bool closed = avio_closep(&m_format->pb) >= 0;
    close();
    return trailer && flushed && closed && !m_writeFailed;
}

void EncodedFile::close() {
    av_packet_free(&m_packet);
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    // The format context owned the stream and freed it.
    m_stream = nullptr;
}

} // namespace orbel::vistrel
