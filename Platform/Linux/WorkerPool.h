#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <pthread.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbel::platform::linuxbackend {

// Worker threads sharing one queue of jobs.
class WorkerPool {
public:
    using Job = std::function<void(const std::atomic<bool>& stopping)>;

    // `name` names the threads (at most 15 bytes), so that they can be told apart from outside.
    explicit WorkerPool(int workers, std::string name = {})
        : m_workers(std::max(1, workers)), m_name(std::move(name)) {}

    ~WorkerPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true; // also ends a job under way early
            m_jobs.clear();    // nobody waits for answers once the service is gone
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return m_workers; }

    void enqueue(Job job) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return; // a job ending while the pool goes asked for more
            m_jobs.push_back(std::move(job));
            // Workers start with the first job, so a program that never asks keeps no idle threads.
            while (static_cast<int>(m_threads.size()) < m_workers)
                m_threads.emplace_back([this] { run(); });
        }
        m_wake.notify_one();
    }

private:
    void run() {
        if (!m_name.empty())
            pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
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
            job(m_stopping);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_stopping{false};
    const int m_workers;
    const std::string m_name;
    std::vector<std::thread> m_threads;
};

} // namespace orbel::platform::linuxbackend
