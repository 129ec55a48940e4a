#include "LinuxRecognition.h"

#include "../Log.h"
#include "../Scheduler.h"
#include "TesseractTextReader.h"
#include "ZXingBarcodeReader.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orbel::platform::linuxbackend {

// Worker threads sharing one queue of jobs; a job gets the worker's own Tesseract engine.
class LinuxRecognition::Pool {
public:
    using Job = std::function<void(TesseractTextReader&, const std::atomic<bool>& stopping)>;

    explicit Pool(int workers) : m_workers(std::max(1, workers)) {}

    ~Pool() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true; // also ends a recognition under way early
            m_jobs.clear();    // nobody waits for answers once the service is gone
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void enqueue(Job job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            // Workers start with the first request, so a program that never recognises
            // anything keeps no idle threads or engines.
            while (static_cast<int>(m_threads.size()) < m_workers)
                m_threads.emplace_back([this] { run(); });
        }
        m_wake.notify_one();
    }

private:
    void run() {
        TesseractTextReader reader;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job(reader, m_stopping);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_stopping{false};
    const int m_workers;
    std::vector<std::thread> m_threads;
};

LinuxRecognition::LinuxRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log,
                                   int workers)
    : m_scheduler(std::move(scheduler)), m_log(std::move(log)),
      m_missingEngineReported(std::make_shared<std::atomic<bool>>(false)),
      m_pool(std::make_unique<Pool>(workers)) {}

LinuxRecognition::~LinuxRecognition() = default;

void LinuxRecognition::recognizeText(const QImage& image, TextDone done) {
    m_pool->enqueue([image, done = std::move(done), scheduler = m_scheduler, log = m_log,
                     reported = m_missingEngineReported](TesseractTextReader& reader,
                                                         const std::atomic<bool>& stopping) mutable {
        std::vector<TextObservation> lines;
        bool engineMissing = false;
        try {
            engineMissing = !reader.load();
            if (!engineMissing)
                lines = reader.read(image, &stopping);
        } catch (...) {
            lines.clear(); // a failed recognition reads as no text
        }
        // A missing engine is reported once, not at every request.
        const bool report = engineMissing && !reported->exchange(true);
        scheduler->post([done = std::move(done), lines = std::move(lines), report, log]() mutable {
            if (report && log)
                log->error(kProductCategory,
                           QStringLiteral("reconhecimento de texto indisponível (dados de idioma "
                                          "\"%1\" do Tesseract não encontrados)")
                               .arg(QString::fromLatin1(TesseractTextReader::languages())));
            if (done)
                done(std::move(lines));
        });
    });
}

void LinuxRecognition::detectBarcodes(const QImage& image, BarcodesDone done) {
    m_pool->enqueue([image, done = std::move(done),
                     scheduler = m_scheduler](TesseractTextReader&, const std::atomic<bool>&) mutable {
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
