#pragma once

#include "Platform/Recognition.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orbel::vistrel {

// Reads text and codes out of a capture image. Stateless: every call starts its own request.
// Each operation answers exactly once, on the main thread, and never fails loudly: an image
// that cannot be read gives an empty answer, and callers decide what empty means.
class TextRecognizer {
public:
    TextRecognizer() = delete;

    // The recognised lines, in the engine's order, each with its readings and the boxes of
    // character ranges (normalised, origin at the bottom left). A request whose `cancelled` is set
    // never answers.
    static void observations(const QImage& image,
                             std::function<void(std::vector<platform::TextObservation>)> done,
                             platform::RecognitionUse use = platform::RecognitionUse::explicitRequest,
                             platform::Recognition::Cancellation cancelled = {});
    // The best reading of every line, one per line, with white space trimmed from both ends of
    // the whole text only.
    static void text(const QImage& image, std::function<void(QString)> done);
    // The distinct text payloads of the codes in the image, first occurrence first; codes that
    // carry binary data are left out.
    static void barcodes(const QImage& image, std::function<void(QStringList)> done);
};

} // namespace orbel::vistrel
