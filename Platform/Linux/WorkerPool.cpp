#include "WorkerPool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {

void lowerThisThreadToIdle() {
    const sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0)
        return;
    // A kernel without SCHED_IDLE: the lowest nice value is the next best thing.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

} // namespace

WorkerPool::~WorkerPool() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true; // also ends a job under way early
        m_jobs.clear();    // nobody waits for answers once the service is gone
        threads = std::move(m_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}

int WorkerPool::threadCount() const {
    std::lock_guard lock(m_mutex);
    return m_working;
}

void WorkerPool::enqueue(Job job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return; // a job ending while the pool goes asked for more
    m_jobs.push_back(std::move(job));
    reapEndedLocked();
    // A worker still working takes the job when it is done; one more starts while there is room.
    if (m_working < m_workers) {
        ++m_working;
        m_threads.emplace_back([this] { run(); });
    }
}

void WorkerPool::reapEndedLocked() {
    for (const std::thread::id ended : m_ended) {
        const auto it = std::find_if(m_threads.begin(), m_threads.end(),
                                     [ended](const std::thread& thread) { return thread.get_id() == ended; });
        if (it == m_threads.end())
            continue;
        // It gave up the lock for good when it said it ended.
        it->join();
        m_threads.erase(it);
    }
    m_ended.clear();
}

void WorkerPool::run() {
    if (!m_name.empty())
        pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    if (m_priority == Priority::idle)
        lowerThisThreadToIdle();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping || m_jobs.empty()) {
                --m_working;
                if (!m_stopping)
                    m_ended.push_back(std::this_thread::get_id());
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(m_stopping);
    }
}

} // namespace orbel::platform::linuxbackend
