#include "TesseractTextReader.h"

#include "RecognitionImage.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cmath>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace orbel::platform::linuxbackend {

namespace {

// Screens are read at this resolution; Tesseract uses it only for its size heuristics.
constexpr int kScreenDpi = 96;
// Tesseract reads best when a line of text is about this many pixels tall. Screen text at 1x
// is often half of that, so such regions are enlarged before recognition.
constexpr double kComfortableLineHeight = 20.0;
constexpr double kTargetLineHeight = 26.0;
constexpr double kMaxUpscale = 4.0;
// Enlarging stops at this many pixels, to bound time and memory.
constexpr double kMaxPixels = 40.0e6;
// Below this a word of nothing but punctuation is a rule, a border or a speck read as text.
// Words with a letter or digit are kept at any confidence: random-looking keys and tokens read
// with little confidence, and the sensitive-data checks judge them by their own patterns.
constexpr float kMinMarkConfidence = 30.0f;
// Flat ground around a region: Tesseract misreads letters that touch the image's edge.
constexpr int kMargin = 8;

double upscaleFactor(const TextRegion& region) {
    if (region.lineHeight >= kComfortableLineHeight)
        return 1.0;
    const double area =
        static_cast<double>(region.rect.width() + 2 * kMargin) * (region.rect.height() + 2 * kMargin);
    const double budget = std::sqrt(kMaxPixels / area);
    return std::max(1.0, std::min({kTargetLineHeight / std::max(1, region.lineHeight), kMaxUpscale, budget}));
}

// The most frequent grey of a region: its ground, since text covers little of it.
uchar groundOf(const QImage& page, const QRect& rect) {
    std::array<int, 256> counts{};
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[row[x]];
    }
    return static_cast<uchar>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The region alone on its own ground with a margin, as dark text on light, enlarged by `factor`.
QImage isolated(const QImage& page, const QRect& rect, double factor) {
    QImage framed(rect.width() + 2 * kMargin, rect.height() + 2 * kMargin, QImage::Format_Grayscale8);
    framed.fill(groundOf(page, rect));
    for (int y = 0; y < rect.height(); ++y)
        std::copy_n(page.constScanLine(rect.top() + y) + rect.left(), rect.width(),
                    framed.scanLine(kMargin + y) + kMargin);
    framed = withLightBackground(framed);
    if (factor <= 1.0)
        return framed;
    return framed
        .scaled(static_cast<int>(std::lround(framed.width() * factor)),
                static_cast<int>(std::lround(framed.height() * factor)), Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// Tesseract spreads each line over a team of OpenMP threads; with several workers that only
// burns CPU, and a background check must keep to one thread. Recognition is parallel across
// workers instead. The limit belongs to the calling thread, and an engine may be used by any
// worker, so it is set by every thread that reads.
void keepToThisThread() {
#ifdef _OPENMP
    omp_set_max_active_levels(0);
#endif
}

struct Stop {
    const std::atomic<bool>* stopping;
    const std::atomic<bool>* cancelled;
    bool operator()() const { return (stopping && stopping->load()) || (cancelled && cancelled->load()); }
};

bool hasLetterOrDigit(const tesseract::ResultIterator& word) {
    const std::unique_ptr<char[]> text(word.GetUTF8Text(tesseract::RIL_WORD));
    if (!text)
        return false;
    const QString string = QString::fromUtf8(text.get());
    return std::any_of(string.begin(), string.end(), [](QChar c) { return c.isLetterOrNumber(); });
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

TesseractTextReader::TesseractTextReader(const char* languages) : m_languages(languages) {}

TesseractTextReader::~TesseractTextReader() {
    if (m_api)
        m_api->End();
}

void TesseractTextReader::dropUnusedLanguageData() {
    tesseract::TessBaseAPI::ClearPersistentCache();
}

bool TesseractTextReader::languageDataAvailable() {
    tesseract::TessBaseAPI probe;
    if (probe.Init(nullptr, kReadingLanguages, tesseract::OEM_LSTM_ONLY) != 0)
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
    m_api = std::make_unique<tesseract::TessBaseAPI>();
    if (m_api->Init(nullptr, m_languages, tesseract::OEM_LSTM_ONLY) != 0) {
        m_api.reset();
        m_failed = true;
        return false;
    }
    // Regions come out of our own cut into blocks, so Tesseract's slower page layout is not needed.
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // Every region is laid out as dark text on a light ground before it is read, so a line that
    // reads poorly would read no better inverted: trying it again so only adds work.
    m_api->SetVariable("tessedit_do_invert", "0");
    // Keep the engine's progress chatter off the program's standard error.
    m_api->SetVariable("debug_file", "/dev/null");
    m_loaded = true;
    return true;
}

// Where the pixels Tesseract read lie on the page: page = read / factor + offset, then
// normalised with the origin at the bottom left.
struct TesseractTextReader::Placement {
    double factor;
    QPointF offset;
    QSizeF page;

    QRectF normalised(int left, int top, int right, int bottom) const {
        const double x = left / factor + offset.x();
        const double y = bottom / factor + offset.y();
        return QRectF(x / page.width(), 1.0 - y / page.height(), (right - left) / factor / page.width(),
                      (bottom - top) / factor / page.height());
    }
};

std::vector<TextObservation> TesseractTextReader::read(const QImage& page, const TextRegion& region,
                                                       const std::atomic<bool>* stopping,
                                                       const std::atomic<bool>* cancelled) {
    const Stop stop{stopping, cancelled};
    if (stop() || !load() || page.format() != QImage::Format_Grayscale8 || region.rect.isEmpty() ||
        !page.rect().contains(region.rect))
        return {};
    keepToThisThread();
    const double factor = upscaleFactor(region);
    const QImage pixels = isolated(page, region.rect, factor);
    m_api->SetImage(pixels.constBits(), pixels.width(), pixels.height(), 1,
                    static_cast<int>(pixels.bytesPerLine()));
    m_api->SetSourceResolution(static_cast<int>(std::lround(kScreenDpi * factor)));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel_this = const_cast<Stop*>(&stop);
    monitor.cancel = [](void* check, int) { return (*static_cast<const Stop*>(check))(); };
    std::vector<TextObservation> lines;
    if (m_api->Recognize(&monitor) == 0 && !stop())
        lines = collectLines({factor, QPointF(region.rect.left() - kMargin, region.rect.top() - kMargin),
                              QSizeF(page.size())});
    m_api->Clear();
    return lines;
}

std::vector<TextObservation> TesseractTextReader::collectLines(const Placement& placement) {
    std::vector<TextObservation> lines;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return lines;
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
            const bool keepWord = it->Confidence(RIL_WORD) >= kMinMarkConfidence || hasLetterOrDigit(*it);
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
                    line.addSymbol(text, placement.normalised(left, top, right, bottom));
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
