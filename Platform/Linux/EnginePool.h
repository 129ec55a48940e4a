#pragma once

#include "../Handle.h"
#include "../Recognition.h"
#include "../Scheduler.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orbel::platform::linuxbackend {

// Engines that are slow to load and large to keep, shared by the jobs that need one. A job runs
// once an engine may serve it: a background check takes at most one engine at a time, an explicit
// request up to the pool's size. It is handed an idle engine when there is one, else a new one
// (which it loads itself), and gives it back when it ends. Engines nobody used for the idle time
// are released on the scheduler's clock, off the main thread; an engine in use is never released.
// `Engine` is made cheaply and loads itself when a job asks it to (`isLoaded` says whether it has).
template <typename Engine> class EnginePool : public std::enable_shared_from_this<EnginePool<Engine>> {
public:
    using Job = std::function<void(Engine&, const std::atomic<bool>& stopping)>;
    using Work = std::function<void(const std::atomic<bool>& stopping)>;
    // Runs work off the main thread.
    using Executor = std::function<void(Work)>;

    struct Options {
        int size = 1;
        Duration idleTime{15};
        // Runs off the main thread after released engines are gone (the allocator may then give
        // their memory back).
        std::function<void()> afterRelease;
        // Where engines are taken apart and `afterRelease` runs, when not where jobs run: taking
        // an engine apart and handing memory back take the allocator's locks, which must not wait
        // on a job's thread of idle priority. Handed work from the main thread.
        Executor releaseOn;
        std::function<std::unique_ptr<Engine>()> makeEngine = [] { return std::make_unique<Engine>(); };
    };

    static std::shared_ptr<EnginePool> create(std::shared_ptr<Scheduler> scheduler, Executor executor,
                                              Options options) {
        return std::shared_ptr<EnginePool>(
            new EnginePool(std::move(scheduler), std::move(executor), std::move(options)));
    }

    // How many engines one request of `use` may have at once.
    int enginesFor(RecognitionUse use) const {
        return use == RecognitionUse::backgroundCheck ? 1 : m_options.size;
    }

    // Any thread. `first` puts the job ahead of those waiting: a part of work already under way.
    void run(RecognitionUse use, Job job, bool first = false) {
        std::vector<Started> started;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return; // a job under way asked for help after its owner went
            Waiting waiting{use, std::move(job)};
            if (first)
                m_waiting.push_front(std::move(waiting));
            else
                m_waiting.push_back(std::move(waiting));
            started = startWhatMayRunLocked();
        }
        hand(std::move(started));
    }

    // The owner is going. Jobs still waiting never start, idle engines are taken apart here, on the
    // caller's thread, and one still in use is kept, untouched, until the process ends: a job's
    // thread may outlive the owner (see ~WorkerPool) and give it back only during the process's
    // exit, once the engine library's own state (Tesseract's dictionary cache) may be gone.
    void close() {
        std::deque<Waiting> waiting;
        std::vector<Idle> idle;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            waiting.swap(m_waiting);
            idle.swap(m_idle);
        }
        m_releaseTimer = Handle();
    }

    // Engines that exist, idle or in use.
    int engineCount() const {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_idle.size()) + m_busy;
    }
    int busyCount() const {
        std::lock_guard lock(m_mutex);
        return m_busy;
    }

private:
    struct Waiting {
        RecognitionUse use;
        Job job;
    };
    struct Idle {
        std::unique_ptr<Engine> engine;
        double since = 0;
    };
    struct Started {
        RecognitionUse use;
        Job job;
        std::unique_ptr<Engine> engine;
    };

    EnginePool(std::shared_ptr<Scheduler> scheduler, Executor executor, Options options)
        : m_scheduler(std::move(scheduler)), m_executor(std::move(executor)), m_options(std::move(options)) {
        m_options.size = std::max(1, m_options.size);
    }

    bool mayStartLocked(RecognitionUse use) const {
        if (m_busy >= m_options.size)
            return false;
        return use != RecognitionUse::backgroundCheck || m_busyBackground == 0;
    }

    std::vector<Started> startWhatMayRunLocked() {
        std::vector<Started> started;
        for (auto it = m_waiting.begin(); it != m_waiting.end() && m_busy < m_options.size;) {
            if (!mayStartLocked(it->use)) {
                ++it;
                continue;
            }
            std::unique_ptr<Engine> engine;
            if (m_idle.empty()) {
                engine = m_options.makeEngine();
            } else {
                engine = std::move(m_idle.back().engine); // the most recently used
                m_idle.pop_back();
            }
            ++m_busy;
            if (it->use == RecognitionUse::backgroundCheck)
                ++m_busyBackground;
            started.push_back(Started{it->use, std::move(it->job), std::move(engine)});
            it = m_waiting.erase(it);
        }
        return started;
    }

    void hand(std::vector<Started> started) {
        for (Started& each : started) {
            auto shared = std::make_shared<Started>(std::move(each));
            m_executor([self = this->shared_from_this(), shared](const std::atomic<bool>& stopping) {
                shared->job(*shared->engine, stopping);
                shared->job = nullptr;
                self->giveBack(shared->use, std::move(shared->engine));
            });
        }
    }

    void giveBack(RecognitionUse use, std::unique_ptr<Engine> engine) {
        std::vector<Started> started;
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
            if (use == RecognitionUse::backgroundCheck)
                --m_busyBackground;
            if (m_closed) {
                keepUntilTheProcessEnds(std::move(engine));
                return;
            }
            // One its job never needed to load is not worth keeping: making one costs nothing.
            if (engine->isLoaded())
                m_idle.push_back(Idle{std::move(engine), m_scheduler->uptime()});
            started = startWhatMayRunLocked();
        }
        hand(std::move(started));
        // Timers belong to the main thread.
        m_scheduler->post([weak = this->weak_from_this()] {
            if (const auto self = weak.lock())
                self->armRelease();
        });
    }

    // Never freed, so still reachable at the process's end.
    static void keepUntilTheProcessEnds(std::unique_ptr<Engine> engine) {
        static std::mutex mutex;
        static auto* const kept = new std::vector<std::unique_ptr<Engine>>();
        std::lock_guard lock(mutex);
        kept->push_back(std::move(engine));
    }

    // Main thread: the timer is set for the engine idle the longest.
    void armRelease() {
        double oldest = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_idle.empty()) {
                m_releaseTimer = Handle();
                return;
            }
            oldest = m_idle.front().since;
        }
        const Duration wait(std::max(0.0, oldest + m_options.idleTime.count() - m_scheduler->uptime()));
        m_releaseTimer = m_scheduler->after(wait, [weak = this->weak_from_this()] {
            if (const auto self = weak.lock())
                self->releaseIdle();
        });
    }

    void releaseIdle() {
        auto released = std::make_shared<std::vector<std::unique_ptr<Engine>>>();
        {
            std::lock_guard lock(m_mutex);
            // A millisecond's slack: the timer is due exactly an idle time after the last return.
            const double due = m_scheduler->uptime() - m_options.idleTime.count() + 0.001;
            auto keep = std::stable_partition(m_idle.begin(), m_idle.end(),
                                              [due](const Idle& idle) { return idle.since > due; });
            for (auto it = keep; it != m_idle.end(); ++it)
                released->push_back(std::move(it->engine));
            m_idle.erase(keep, m_idle.end());
        }
        armRelease();
        if (released->empty())
            return;
        // Taking an engine apart frees a great deal of memory: not on the main thread.
        const Executor& releaser = m_options.releaseOn ? m_options.releaseOn : m_executor;
        releaser([released, after = m_options.afterRelease](const std::atomic<bool>&) {
            released->clear();
            if (after)
                after();
        });
    }

    const std::shared_ptr<Scheduler> m_scheduler;
    const Executor m_executor;
    Options m_options;
    mutable std::mutex m_mutex;
    std::deque<Waiting> m_waiting;
    std::vector<Idle> m_idle; // oldest first
    int m_busy = 0;
    int m_busyBackground = 0;
    bool m_closed = false;
    Handle m_releaseTimer; // main thread only
};

} // namespace orbel::platform::linuxbackend
