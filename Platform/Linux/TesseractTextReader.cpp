#include "TesseractTextReader.h"

#include "RecognitionImage.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace orbel::platform::linuxbackend {

namespace {

// Screens are read at this resolution; Tesseract uses it only for its size heuristics.
constexpr int kScreenDpi = 96;
// Tesseract reads best when a line of text is about this many pixels tall. Screen text at 1x
// is often half of that, so such images are enlarged before recognition.
constexpr double kComfortableLineHeight = 20.0;
constexpr double kTargetLineHeight = 26.0;
constexpr double kMaxUpscale = 4.0;
// Thinner "lines" are rules and specks, not text.
constexpr int kMinLineHeight = 4;
// Enlarging stops at this many pixels, to bound time and memory.
constexpr double kMaxPixels = 40.0e6;
// Below this the engine is guessing (icons, photos, lines of a table read as letters).
constexpr float kMinWordConfidence = 30.0f;

QRectF normalised(int left, int top, int right, int bottom, double width, double height) {
    return QRectF(left / width, 1.0 - bottom / height, (right - left) / width, (bottom - top) / height);
}

struct LineBuilder {
    QString text;
    std::vector<QRectF> boxes;
    QRectF bounds;
    qsizetype pendingSpace = -1; // index of the space waiting for the next word's first box

    void addSymbol(const QString& symbol, const QRectF& box) {
        if (pendingSpace >= 0) {
            const QRectF& before = boxes[static_cast<std::size_t>(pendingSpace - 1)];
            const double left = before.right();
            const double right = std::max(left, box.left());
            const double minY = std::min(before.top(), box.top());
            const double maxY = std::max(before.bottom(), box.bottom());
            boxes[static_cast<std::size_t>(pendingSpace)] = QRectF(left, minY, right - left, maxY - minY);
            pendingSpace = -1;
        }
        text += symbol;
        boxes.insert(boxes.end(), static_cast<std::size_t>(symbol.size()), box);
        bounds = bounds.isNull() ? box : bounds.united(box);
    }

    void startWord() {
        if (text.isEmpty() || pendingSpace >= 0)
            return;
        pendingSpace = text.size();
        text += QLatin1Char(' ');
        boxes.emplace_back();
    }
};

} // namespace

TesseractTextReader::TesseractTextReader() = default;

TesseractTextReader::~TesseractTextReader() {
    if (m_api)
        m_api->End();
}

bool TesseractTextReader::languageDataAvailable() {
    tesseract::TessBaseAPI probe;
    if (probe.Init(nullptr, languages(), tesseract::OEM_LSTM_ONLY) != 0)
        return false;
    // Tesseract starts with whichever of the languages it finds; both are wanted here.
    std::vector<std::string> loaded;
    probe.GetLoadedLanguagesAsVector(&loaded);
    probe.End();
    const auto has = [&](const char* language) {
        return std::find(loaded.begin(), loaded.end(), language) != loaded.end();
    };
    return has("por") && has("eng");
}

bool TesseractTextReader::load() {
    if (m_loaded)
        return true;
    if (m_failed)
        return false; // once is enough: each try prints Tesseract's complaint again
#ifdef _OPENMP
    // Tesseract spreads each line over a team of threads; with several workers that only
    // burns CPU. Recognition is parallel across workers instead.
    omp_set_max_active_levels(0);
#endif
    m_api = std::make_unique<tesseract::TessBaseAPI>();
    if (m_api->Init(nullptr, languages(), tesseract::OEM_LSTM_ONLY) != 0) {
        m_api.reset();
        m_failed = true;
        return false;
    }
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    // Keep the engine's progress chatter off the program's standard error.
    m_api->SetVariable("debug_file", "/dev/null");
    m_loaded = true;
    return true;
}

double TesseractTextReader::upscaleFactor(int width, int height) {
    std::unique_ptr<tesseract::PageIterator> layout(m_api->AnalyseLayout());
    if (!layout)
        return 0.0;
    std::vector<int> lineHeights;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (layout->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom) &&
            right - left >= bottom - top && bottom - top >= kMinLineHeight)
            lineHeights.push_back(bottom - top);
    } while (layout->Next(tesseract::RIL_TEXTLINE));
    if (lineHeights.empty())
        return 0.0;
    std::nth_element(lineHeights.begin(), lineHeights.begin() + lineHeights.size() / 2, lineHeights.end());
    const double median = lineHeights[lineHeights.size() / 2];
    if (median >= kComfortableLineHeight)
        return 1.0;
    const double budget = std::sqrt(kMaxPixels / (static_cast<double>(width) * height));
    return std::max(1.0, std::min({kTargetLineHeight / median, kMaxUpscale, budget}));
}

std::vector<TextObservation> TesseractTextReader::read(const QImage& image,
                                                       const std::atomic<bool>* cancelled) {
    if (!load() || image.isNull() || image.width() < 2 || image.height() < 2)
        return {};
    QImage gray = opaqueGrayscale(image);
    if (isUniform(gray))
        return {};
    gray = withLightBackground(gray);

    m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, static_cast<int>(gray.bytesPerLine()));
    m_api->SetSourceResolution(kScreenDpi);
    const double factor = upscaleFactor(gray.width(), gray.height());
    if (factor <= 0.0) {
        m_api->Clear();
        return {};
    }
    if (factor > 1.0) {
        gray = gray.scaled(static_cast<int>(std::lround(gray.width() * factor)),
                           static_cast<int>(std::lround(gray.height() * factor)), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_Grayscale8);
        m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                        static_cast<int>(gray.bytesPerLine()));
        m_api->SetSourceResolution(static_cast<int>(std::lround(kScreenDpi * factor)));
    }
    tesseract::ETEXT_DESC monitor;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(cancelled);
    monitor.cancel = [](void* flag, int) { return flag && static_cast<std::atomic<bool>*>(flag)->load(); };
    std::vector<TextObservation> lines;
    if (m_api->Recognize(&monitor) == 0 && !(cancelled && cancelled->load()))
        lines = collectLines(gray.width(), gray.height());
    m_api->Clear();
    return lines;
}

std::vector<TextObservation> TesseractTextReader::collectLines(int width, int height) {
    std::vector<TextObservation> lines;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return lines;
    const double w = width;
    const double h = height;
    using tesseract::RIL_SYMBOL;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    it->Begin();
    do {
        if (it->Empty(RIL_WORD))
            continue;
        LineBuilder line;
        do {
            if (it->Empty(RIL_WORD))
                continue;
            const bool keepWord = it->Confidence(RIL_WORD) >= kMinWordConfidence;
            if (keepWord)
                line.startWord();
            do {
                if (!keepWord)
                    continue;
                std::unique_ptr<char[]> symbol(it->GetUTF8Text(RIL_SYMBOL));
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!symbol || !it->BoundingBox(RIL_SYMBOL, &left, &top, &right, &bottom))
                    continue;
                const QString text = QString::fromUtf8(symbol.get()).trimmed();
                if (!text.isEmpty())
                    line.addSymbol(text, normalised(left, top, right, bottom, w, h));
            } while (!it->IsAtFinalElement(RIL_WORD, RIL_SYMBOL) && it->Next(RIL_SYMBOL));
        } while (!it->IsAtFinalElement(RIL_TEXTLINE, RIL_WORD) && it->Next(RIL_WORD));
        if (line.pendingSpace >= 0) { // the last word kept nothing
            line.text.chop(1);
            line.boxes.pop_back();
        }
        if (line.text.isEmpty())
            continue;
        TextObservation observation;
        observation.boundingBox = line.bounds;
        observation.candidates.emplace_back(std::move(line.text), std::move(line.boxes));
        lines.push_back(std::move(observation));
    } while (it->Next(RIL_TEXTLINE));
    return lines;
}

} // namespace orbel::platform::linuxbackend
