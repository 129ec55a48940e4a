/*
 * Stands in for the recognition engine and loads it in the background on the first request. Both
 * kinds of request go through whenLoaded, which runs them at once when the outcome is known and
 * queues them otherwise; the queue is emptied in order when the load ends. A failed load is final:
 * later requests get a null engine without another try.
 */
#include "LazyRecognition.h"

#include "../Log.h"
#include "../Scheduler.h"
#include "LibraryPages.h"

#include <vector>

namespace orbel::platform::linuxbackend {

struct LazyRecognition::State {
    enum class Phase { unloaded, loading, loaded, failed };
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<Log> log;
    Loader load;
    Phase phase = Phase::unloaded;
    std::shared_ptr<Recognition> engine;
    // Called with the engine, or with null when there is none.
    std::vector<std::function<void(Recognition*)>> waiting;
};

LazyRecognition::LazyRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log, Loader load)
    : m_state(std::make_shared<State>()) {
    m_state->scheduler = std::move(scheduler);
    m_state->log = std::move(log);
    // The default loader holds the scheduler and log, not the state: the state owns the loader, so
    // a reference back would be a cycle that keeps both alive.
    m_state->load = load ? std::move(load) : [scheduler = m_state->scheduler, log = m_state->log] {
        return loadModule(scheduler, log);
    };
}

LazyRecognition::~LazyRecognition() = default;

RecognitionEngineOrError LazyRecognition::loadModule(std::shared_ptr<Scheduler> scheduler,
                                                     std::shared_ptr<Log> log) {
    // Taken before the load, so that the libraries the module brings can be told from those
    // already there.
    const LibraryPaths before = loadedLibraries();
    const LoadedModule module =
        platform::loadModule(kRecognitionModuleFile, kRecognitionModuleEntry, kRecognitionModuleLookup);
    if (!module)
        return {nullptr, module.error};
    const std::function<void()> afterRelease = [brought = librariesBroughtBy(module.entry, before)] {
        releaseReadOnlyPages(brought);
    };
    const auto entry = reinterpret_cast<RecognitionModuleEntry>(module.entry);
    // The entry gets the addresses of locals, valid only during the call; the engine it returns is
    // owned from here on by the shared pointer.
    return {std::shared_ptr<Recognition>(entry(&scheduler, &log, &afterRelease)), {}};
}

void LazyRecognition::whenLoaded(std::function<void(Recognition*)> request) {
    State& state = *m_state;
    switch (state.phase) {
    case State::Phase::loaded:
        request(state.engine.get());
        return;
    case State::Phase::failed:
        request(nullptr);
        return;
    case State::Phase::loading:
        state.waiting.push_back(std::move(request));
        return;
    case State::Phase::unloaded:
        break;
    }
    state.waiting.push_back(std::move(request));
    // Set before the work is handed over, so later requests queue up instead of starting a second
    // load.
    state.phase = State::Phase::loading;
    auto made = std::make_shared<RecognitionEngineOrError>();
    std::weak_ptr<State> weak = m_state;
    // Only a weak reference is held: if the object is gone when the load ends, its queued requests
    // are dropped unanswered.
    state.scheduler->background(
        [made, load = state.load] { *made = load(); },
        [weak, made] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            state->engine = std::move(made->engine);
            state->phase = state->engine ? State::Phase::loaded : State::Phase::failed;
            if (!state->engine && state->log)
                state->log->error(kProductCategory,
                                  "reconhecimento de texto e códigos indisponível: " + made->error);
            // Moved into a local first: the phase is already final, so a callback that asks again
            // is served directly and the list being walked does not change.
            const auto waiting = std::move(state->waiting);
            state->waiting.clear();
            for (const auto& request : waiting)
                request(state->engine.get());
        });
}

void LazyRecognition::recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                                    Cancellation cancelled) {
    whenLoaded([image, done = std::move(done), use, cancelled](Recognition* engine) mutable {
        // A request given up while the engine was loading is dropped, unanswered, as the engine
        // drops one not yet started.
        if (cancelled && *cancelled)
            return;
        // Without an engine the empty answer comes from here, so the caller is not left waiting.
        if (engine)
            engine->recognizeText(image, std::move(done), use, std::move(cancelled));
        else if (done)
            done({});
    });
}

void LazyRecognition::detectBarcodes(const QImage& image, BarcodesDone done) {
    whenLoaded([image, done = std::move(done)](Recognition* engine) mutable {
        if (engine)
            engine->detectBarcodes(image, std::move(done));
        else if (done)
            done({});
    });
}

} // namespace orbel::platform::linuxbackend
