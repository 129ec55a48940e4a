#include "WorkerPool.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

// Shared with the threads, so that a thread left to end by itself never outlives what it uses.
struct WorkerPool::State {
    State(int workers, std::string name, Priority priority, Ending ending)
        : workers(std::max(1, workers)), name(std::move(name)), priority(priority), ending(ending) {}

    const int workers;
    const std::string name;
    const Priority priority;
    const Ending ending;
    std::mutex mutex;
    std::deque<Job> jobs;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
    std::vector<std::thread::id> ended;
    int working = 0; // threads that have not yet found the queue empty

    // Joins the workers that ended; with the lock held.
    void reapEndedLocked() {
        for (const std::thread::id id : ended) {
            const auto it = std::find_if(threads.begin(), threads.end(),
                                         [id](const std::thread& thread) { return thread.get_id() == id; });
            if (it == threads.end())
                continue;
            // It gave up the lock for good when it said it ended.
            it->join();
            threads.erase(it);
        }
        ended.clear();
    }
};

WorkerPool::WorkerPool(int workers, std::string name, Priority priority, Ending ending)
    : m_state(std::make_shared<State>(workers, std::move(name), priority, ending)) {}

WorkerPool::~WorkerPool() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true; // also ends a job under way early
        m_state->jobs.clear();    // nobody waits for answers once the service is gone
        threads = std::move(m_state->threads);
    }
    for (std::thread& thread : threads) {
        if (m_state->ending == Ending::leaveJobsToEnd)
            thread.detach();
        else
            thread.join();
    }
}

int WorkerPool::workers() const {
    return m_state->workers;
}

int WorkerPool::threadCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->working;
}

void WorkerPool::enqueue(Job job) {
    enqueueOn(m_state, std::move(job));
}

std::function<void(WorkerPool::Job)> WorkerPool::enqueuer() const {
    return [weak = std::weak_ptr<State>(m_state)](Job job) {
        if (const std::shared_ptr<State> state = weak.lock())
            enqueueOn(state, std::move(job));
    };
}

void WorkerPool::enqueueOn(const std::shared_ptr<State>& state, Job job) {
    std::lock_guard lock(state->mutex);
    if (state->stopping)
        return; // a job ending while the pool goes asked for more
    state->jobs.push_back(std::move(job));
    state->reapEndedLocked();
    // A worker still working takes the job when it is done; one more starts while there is room.
    if (state->working < state->workers) {
        ++state->working;
        state->threads.emplace_back([state] { run(state); });
    }
}

void WorkerPool::run(const std::shared_ptr<State>& state) {
    if (!state->name.empty())
        pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
    if (state->priority == Priority::idle)
        lowerThisThreadToIdle();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(state->mutex);
            if (state->stopping || state->jobs.empty()) {
                --state->working;
                if (!state->stopping)
                    state->ended.push_back(std::this_thread::get_id());
                return;
            }
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        job(state->stopping);
    }
}

} // namespace orbel::platform::linuxbackend
