#include "PngEncoder.h"

#include <QColorSpace>
#include <QSysInfo>

#include <png.h>

#include <csetjmp>

namespace orbel::vistrel {

namespace {

// Everything libpng's calls need; owned by the caller, so that no object with a destructor lives
// in the frame that libpng may leave by longjmp.
struct Job {
    const QImage* image = nullptr;
    bool alpha = false;
    // Rows are handed over as they are: 32-bit pixels in memory order B, G, R, X (only for an
    // opaque image on a little-endian machine); otherwise the image is already RGB or RGBA bytes.
    bool bgrx = false;
    bool srgb = false;
    int dotsPerMeter = 0;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void flushNothing(png_structp) {}

bool writePng(png_structp png, png_infop info, const Job& job) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const QImage& image = *job.image;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 8, job.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.dotsPerMeter > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(job.dotsPerMeter),
                     static_cast<png_uint_32>(job.dotsPerMeter), PNG_RESOLUTION_METER);
    if (job.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // One cheap filter and a light deflate: screenshots are mostly flat areas and text, where the
    // adaptive filter search costs three times as much for a few per cent.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    if (job.bgrx) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    return true;
}

} // namespace

std::optional<QByteArray> PngEncoder::encode(const QImage& image, int dotsPerMeter) {
    if (image.isNull())
        return std::nullopt;
    Job job;
    job.alpha = image.hasAlphaChannel();
    job.srgb = !image.colorSpace().isValid() || image.colorSpace() == QColorSpace(QColorSpace::SRgb);
    job.dotsPerMeter = dotsPerMeter;

    QImage rows;
    if (!job.alpha && image.format() == QImage::Format_RGB32 &&
        QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        rows = image;
        job.bgrx = true;
    } else {
        rows = image.convertToFormat(job.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        if (rows.isNull())
            return std::nullopt;
    }
    job.image = &rows;

    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    const bool written = writePng(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return bytes;
}

} // namespace orbel::vistrel
