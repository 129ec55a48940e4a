#pragma once

#include <QByteArray>
#include <QString>

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace orbel::vistrel {

// One encoded video stream written into a file through an FFmpeg muxer.
class EncodedFile {
public:
    EncodedFile() = default;
    ~EncodedFile();
    EncodedFile(const EncodedFile&) = delete;
    EncodedFile& operator=(const EncodedFile&) = delete;

    // Picks the muxer; false when FFmpeg has none of that name.
    bool prepare(const QString& path, const char* formatName);
    // The codec must keep its headers apart: to know before it is opened.
    bool wantsGlobalHeader() const;
    // Adds the stream of an opened codec and creates the file; false when it cannot be created.
    bool open(const AVCodecContext* codec);
    bool writeHeader(AVDictionary** options);
    // Writes every packet the codec has ready; one without a duration gets `duration` (in the
    // codec's time base). False on an encoder error.
    bool writePackets(AVCodecContext* codec, long long duration);
    // Writes the file's end and closes it; false when anything written was lost.
    bool complete();
    // Closes the file as it is.
    void close();

private:
    QByteArray m_path;
    AVFormatContext* m_format = nullptr;
    AVStream* m_stream = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_writeFailed = false;
};

} // namespace orbel::vistrel
