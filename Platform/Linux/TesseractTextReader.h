#pragma once

#include "../Recognition.h"
#include "TextRegions.h"

#include <QString>

#include <atomic>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace orbel::platform::linuxbackend {

// One Tesseract engine. An engine serves one thread at a time: each recognition worker owns its own.
class TesseractTextReader {
public:
    // What the user asked to read: Brazilian Portuguese first, English second.
    static constexpr char kReadingLanguages[] = "por+eng";
    // What a sensitive-data check reads: its patterns are made of Latin letters, digits and
    // punctuation, which English alone reads as well, and a second language would read many lines
    // twice over.
    static constexpr char kCheckLanguages[] = "eng";

    explicit TesseractTextReader(const char* languages = kReadingLanguages);
    ~TesseractTextReader();
    TesseractTextReader(const TesseractTextReader&) = delete;
    TesseractTextReader& operator=(const TesseractTextReader&) = delete;

    // Loads the language data; false when it is missing or unreadable (then for good).
    bool load();
    bool isLoaded() const { return m_loaded; }

    // The text lines of one region of `page` (8-bit grey), in
    // reading order, with boxes normalised to the whole page; empty when nothing can be read.
    // Setting `stopping` or `cancelled` stops the work early with an empty answer. The reading
    // runs on the calling thread alone.
    std::vector<TextObservation> read(const QImage& page, const TextRegion& region,
                                      const std::atomic<bool>* stopping = nullptr,
                                      const std::atomic<bool>* cancelled = nullptr);

    // Whether the installed language data covers every language a reading or a check uses.
    static bool languageDataAvailable();
    // Tesseract keeps the dictionaries it loaded for the whole process, engines or not: drops
    // those no engine uses now. Any thread.
    static void dropUnusedLanguageData();
    const char* languages() const { return m_languages; }

private:
    struct Placement;
    std::vector<TextObservation> collectLines(const Placement& placement);

    const char* const m_languages;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_loaded = false;
    bool m_failed = false;
};

} // namespace orbel::platform::linuxbackend
