/*
 * Finds the codes in an image by turning it to grey, letting ZXing scan the pixels and copying
 * each valid result into an observation. Null images and those isUniform picks out return an empty
 * list before any scan.
 */
#include "ZXingBarcodeReader.h"

#include "RecognitionImage.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace orbel::platform::linuxbackend {

namespace {

// Only content that is text in a known encoding reads as a string; bytes in an unknown
// character set would come out as mojibake.
bool isText(ZXing::ContentType type) {
    switch (type) {
    case ZXing::ContentType::Text:
    case ZXing::ContentType::GS1:
    case ZXing::ContentType::ISO15434:
        return true;
    case ZXing::ContentType::Binary:
    case ZXing::ContentType::Mixed:
    case ZXing::ContentType::UnknownECI:
        return false;
    }
    // Reached only by a value outside the enumerators above, which then counts as not text.
    return false;
}

} // namespace

std::vector<BarcodeObservation> readBarcodes(const QImage& image) {
    std::vector<BarcodeObservation> codes;
    if (image.isNull())
        return codes;
    const QImage gray = opaqueGrayscale(image);
    if (isUniform(gray))
        return codes;
    // The view points into gray's pixels without copying them, so gray must outlive the scan. The
    // line length is passed because QImage pads rows to four bytes: 5 grey pixels take 8.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true).setTryRotate(true).setTryDownscale(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        BarcodeObservation code;
        code.symbology = QString::fromLatin1(ZXing::ToString(result.format()));
        // A code without readable text is still reported, with its symbology alone.
        if (isText(result.contentType()))
            code.payloadString = QString::fromStdString(result.text());
        codes.push_back(std::move(code));
    }
    return codes;
}

} // namespace orbel::platform::linuxbackend
