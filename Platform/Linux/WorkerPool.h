#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbel::platform::linuxbackend {

// Worker threads sharing one queue of jobs. A worker starts with a job and ends when it finds the
// queue empty, so a pool with nothing to do keeps no thread (nor the memory a thread holds).
class WorkerPool {
public:
    using Job = std::function<void(const std::atomic<bool>& stopping)>;

    enum class Priority {
        normal,
        // Runs only on a processor nothing else wants (SCHED_IDLE): work nobody waits for. A
        // thread never gets its priority back, so such a pool keeps to its own threads.
        idle,
    };

    // `name` names the threads (at most 15 bytes), so that they can be told apart from outside.
    explicit WorkerPool(int workers, std::string name = {}, Priority priority = Priority::normal)
        : m_workers(std::max(1, workers)), m_name(std::move(name)), m_priority(priority) {}

    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return m_workers; }
    // Threads that exist now, working or about to end.
    int threadCount() const;

    void enqueue(Job job);

private:
    void run();
    // Joins the workers that ended; with the lock held.
    void reapEndedLocked();

    mutable std::mutex m_mutex;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_stopping{false};
    const int m_workers;
    const std::string m_name;
    const Priority m_priority;
    std::vector<std::thread> m_threads;
    std::vector<std::thread::id> m_ended;
    int m_working = 0; // threads that have not yet found the queue empty
};

} // namespace orbel::platform::linuxbackend
