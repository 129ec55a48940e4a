#pragma once

#include "../LoadableModule.h"
#include "../Recognition.h"

#include <QString>

#include <functional>
#include <memory>

namespace orbel::platform {
class Log;
class Scheduler;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

// What a recognition module gives: the engine, or why there is none.
struct RecognitionEngineOrError {
    std::shared_ptr<Recognition> engine;
    QString error;
};

// The file of the recognition module and its entry point (see RecognitionModule.cpp).
inline constexpr char kRecognitionModuleFile[] = "tavrin-orbel-recognition.so";
inline constexpr char kRecognitionModuleEntry[] = "tavrin_orbel_recognition_engine";
// The module's libraries look in it first: Tesseract finds the module's OpenMP entry points
// (OneThreadOpenMp.cpp) before libgomp's, which the program has loaded too.
inline constexpr ModuleLookup kRecognitionModuleLookup = ModuleLookup::ownLibrariesFirst;
// `afterRelease` runs off the main thread each time the module's last engine has been released.
using RecognitionModuleEntry = Recognition* (*)(const std::shared_ptr<Scheduler>* scheduler,
                                                const std::shared_ptr<Log>* log,
                                                const std::function<void()>* afterRelease);

// Tesseract and ZXing come with a module loaded on the first request, off the main thread, so the
// program starts without them. Requests made while it loads are answered once it is in; when it
// cannot be loaded the reason is logged once and every request is answered with nothing found.
class LazyRecognition : public Recognition {
public:
    // Runs off the main thread: loads the engine.
    using Loader = std::function<RecognitionEngineOrError()>;

    LazyRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log, Loader load = nullptr);
    ~LazyRecognition() override;

    void recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                       Cancellation cancelled = {}) override;
    void detectBarcodes(const QImage& image, BarcodesDone done) override;

    // The module beside the program. Once its engines are released, the read-only pages of the
    // libraries it brought (Tesseract, Leptonica, ZXing and theirs: megabytes of code and tables
    // the dynamic loader and the readings touched) leave the resident memory too; the next reading
    // faults back in what it uses.
    static RecognitionEngineOrError loadModule(std::shared_ptr<Scheduler> scheduler,
                                               std::shared_ptr<Log> log);

private:
    struct State;
    void whenLoaded(std::function<void(Recognition*)> request);

    std::shared_ptr<State> m_state;
};

} // namespace orbel::platform::linuxbackend
