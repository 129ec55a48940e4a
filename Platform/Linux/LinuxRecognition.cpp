#include "LinuxRecognition.h"

#include "../Log.h"
#include "../Scheduler.h"
#include "RecognitionImage.h"
#include "TesseractTextReader.h"
#include "TextRegions.h"
#include "ZXingBarcodeReader.h"

#include <QThread>
#include <algorithm>
#include <numeric>

#include <malloc.h>

namespace orbel::platform::linuxbackend {

namespace {

// Regions are cut into bands about this tall so that a screen gives every worker several.
constexpr int kBandHeight = 64;

// Each engine holds about 30 MB while it is loaded; beyond this many a screen does not get read
// much sooner.
constexpr int kMaxTextWorkers = 8;

bool isCancelled(const Recognition::Cancellation& cancelled) {
    return cancelled && cancelled->load();
}

int textWorkerCount(int asked) {
    if (asked > 0)
        return asked;
    return std::clamp(QThread::idealThreadCount(), 1, kMaxTextWorkers); // the cores this process may use
}

} // namespace

// One image being read: its regions are taken one at a time by whichever workers are free, and
// the worker that finishes the last one answers with all the lines in region order.
class LinuxRecognition::TextRequest {
public:
    TextRequest(QImage page, std::vector<TextRegion> regions, std::shared_ptr<Scheduler> scheduler,
                TextDone done, Cancellation cancelled)
        : m_page(std::move(page)), m_regions(std::move(regions)), m_order(m_regions.size()),
          m_lines(m_regions.size()), m_scheduler(std::move(scheduler)), m_done(std::move(done)),
          m_cancelled(std::move(cancelled)) {
        // Largest first, so that no worker starts a long region when the others are done.
        std::iota(m_order.begin(), m_order.end(), std::size_t{0});
        std::stable_sort(m_order.begin(), m_order.end(), [this](std::size_t a, std::size_t b) {
            return area(m_regions[a].rect) > area(m_regions[b].rect);
        });
    }

    std::size_t regionCount() const { return m_regions.size(); }

    void help(TesseractTextReader& reader, const std::atomic<bool>& stopping) {
        // A helper that gets an engine only after the others took every region loads none.
        if (m_next >= m_order.size())
            return;
        for (std::size_t next = m_next++; next < m_order.size() && !stopping && !isCancelled(m_cancelled);
             next = m_next++) {
            const std::size_t i = m_order[next];
            try {
                m_lines[i] = reader.read(m_page, m_regions[i], &stopping, m_cancelled.get());
            } catch (...) {
                m_lines[i].clear(); // a failed region reads as no text
            }
            if (++m_finished == m_regions.size())
                answer();
        }
    }

private:
    void answer() {
        std::vector<TextObservation> all;
        for (std::vector<TextObservation>& lines : m_lines)
            std::move(lines.begin(), lines.end(), std::back_inserter(all));
        m_scheduler->post(
            [done = std::move(m_done), all = std::move(all), cancelled = m_cancelled]() mutable {
                if (done && !isCancelled(cancelled))
                    done(std::move(all));
            });
    }

    static qint64 area(const QRect& rect) { return static_cast<qint64>(rect.width()) * rect.height(); }

    const QImage m_page;
    const std::vector<TextRegion> m_regions;
    std::vector<std::size_t> m_order;                  // the order in which regions are taken
    std::vector<std::vector<TextObservation>> m_lines; // each slot written by one worker only
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_finished{0};
    std::shared_ptr<Scheduler> m_scheduler;
    TextDone m_done;
    const Cancellation m_cancelled;
};

// Both pools of engines, so that whichever releases the last engine left can tell.
struct LinuxRecognition::Pools {
    std::weak_ptr<Engines> text;
    std::weak_ptr<Engines> check;
    AfterRelease afterLast;

    bool noEngineLeft() const {
        const auto textEngines = text.lock();
        const auto checkEngines = check.lock();
        return textEngines && checkEngines && textEngines->engineCount() == 0 &&
               checkEngines->engineCount() == 0;
    }
};

LinuxRecognition::LinuxRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log,
                                   int textWorkers, Duration idleTime, AfterRelease afterRelease)
    : m_scheduler(std::move(scheduler)), m_log(std::move(log)),
      m_missingEngineReported(std::make_shared<std::atomic<bool>>(false)),
      // A text engine's load takes a second and cannot be stopped: quitting leaves it to end.
      m_textWorkers(std::make_unique<WorkerPool>(textWorkerCount(textWorkers), "orbel-text",
                                                 WorkerPool::Priority::normal, WorkerPool::Ending::leaveJobsToEnd)),
      m_checkWorker(std::make_unique<WorkerPool>(1, "orbel-check", WorkerPool::Priority::idle,
                                                 WorkerPool::Ending::leaveJobsToEnd)),
      m_barcodeWorker(std::make_unique<WorkerPool>(1, "orbel-codes")) {
    auto pools = std::make_shared<Pools>();
    pools->afterLast = std::move(afterRelease);
    // glibc keeps what the engines freed for this process unless asked to give it back. Engines of
    // both pools are released on a text worker: the check's thread waits for an idle processor, and
    // nothing that takes the process's memory locks may wait with it.
    const auto released = [pools] {
        TesseractTextReader::dropUnusedLanguageData();
        malloc_trim(0);
        if (pools->afterLast && pools->noEngineLeft())
            pools->afterLast();
    };
    m_engines = makeEngines(m_scheduler, *m_textWorkers, *m_textWorkers, idleTime,
                            TesseractTextReader::kReadingLanguages, released);
    m_checkEngines = makeEngines(m_scheduler, *m_checkWorker, *m_textWorkers, idleTime,
                                 TesseractTextReader::kCheckLanguages, released);
    pools->text = m_engines;
    pools->check = m_checkEngines;
}

std::shared_ptr<LinuxRecognition::Engines>
LinuxRecognition::makeEngines(std::shared_ptr<Scheduler> scheduler, WorkerPool& workers, WorkerPool& releasers,
                              Duration idleTime, const char* languages, std::function<void()> afterRelease) {
    // A job's thread may outlive its pool (see ~WorkerPool), and hand work on as it ends.
    return Engines::create(
        std::move(scheduler), workers.enqueuer(),
        {.size = workers.workers(),
         .idleTime = idleTime,
         .afterRelease = std::move(afterRelease),
         .releaseOn = releasers.enqueuer(),
         .makeEngine = [languages] { return std::make_unique<TesseractTextReader>(languages); }});
}

LinuxRecognition::~LinuxRecognition() {
    // The workers stop first (a thread still loading an engine lives on, as does the check's);
    // then the pools let their engines go, all but those such threads may still be using.
    m_barcodeWorker.reset();
    m_checkWorker.reset();
    m_textWorkers.reset();
    m_checkEngines->close();
    m_engines->close();
}

void LinuxRecognition::recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                                     Cancellation cancelled) {
    Engines& chosen = use == RecognitionUse::backgroundCheck ? *m_checkEngines : *m_engines;
    // Weak: a job waiting in the pool must not keep the pool.
    std::weak_ptr<Engines> pool = chosen.weak_from_this();
    chosen.run(use, [image, done = std::move(done), scheduler = m_scheduler, log = m_log,
                     reported = m_missingEngineReported, pool, use,
                     cancelled](TesseractTextReader& reader, const std::atomic<bool>& stopping) mutable {
        // Dropped before it costs anything: nobody waits for it any more.
        if (stopping || isCancelled(cancelled))
            return;
        const auto answerEmpty = [&](bool report) {
            scheduler->post([done = std::move(done), report, log, cancelled, languages = reader.languages()] {
                if (report && log)
                    log->error(kProductCategory,
                               QStringLiteral("reconhecimento de texto indisponível (dados de idioma "
                                              "\"%1\" do Tesseract não encontrados)")
                                   .arg(QString::fromLatin1(languages)));
                if (done && !isCancelled(cancelled))
                    done({});
            });
        };
        if (!reader.load()) {
            answerEmpty(!reported->exchange(true)); // a missing engine is reported once
            return;
        }
        if (stopping)
            return; // the program quit while the engine loaded
        std::shared_ptr<TextRequest> request;
        try {
            QImage page = opaqueGrayscale(image);
            if (!page.isNull() && !isUniform(page)) {
                std::vector<TextRegion> regions = findTextRegions(page, kBandHeight);
                if (!regions.empty())
                    request = std::make_shared<TextRequest>(std::move(page), std::move(regions), scheduler,
                                                            std::move(done), cancelled);
            }
        } catch (...) {
            request.reset(); // an image that cannot be prepared reads as no text
        }
        if (!request) {
            answerEmpty(false);
            return;
        }
        const auto engines = pool.lock();
        const std::size_t helpers =
            engines ? std::min(request->regionCount(), static_cast<std::size_t>(engines->enginesFor(use))) - 1
                    : 0;
        for (std::size_t i = 0; i < helpers; ++i)
            engines->run(
                use,
                [request](TesseractTextReader& helper, const std::atomic<bool>& helperStopping) {
                    request->help(helper, helperStopping);
                },
                true);
        request->help(reader, stopping);
    });
}

void LinuxRecognition::detectBarcodes(const QImage& image, BarcodesDone done) {
    m_barcodeWorker->enqueue(
        [image, done = std::move(done), scheduler = m_scheduler](const std::atomic<bool>&) mutable {
            std::vector<BarcodeObservation> codes;
            try {
                codes = readBarcodes(image);
            } catch (...) {
                codes.clear(); // a failed detection reads as no codes
            }
            scheduler->post([done = std::move(done), codes = std::move(codes)]() mutable {
                if (done)
                    done(std::move(codes));
            });
        });
}

} // namespace orbel::platform::linuxbackend
