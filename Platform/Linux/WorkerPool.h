#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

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

    // What the pool's end does with a job under way.
    enum class Ending {
        waitForJobs,
        // Its thread ends by itself, holding what it uses: for jobs that may not see the stop for
        // seconds (one at idle priority waiting for a processor, one inside a call nothing can stop
        // such as a text engine's load), which quitting must not wait for.
        leaveJobsToEnd,
    };

    // `name` names the threads (at most 15 bytes), so that they can be told apart from outside.
    explicit WorkerPool(int workers, std::string name = {}, Priority priority = Priority::normal,
                        Ending ending = Ending::waitForJobs);
    // Stops the pool: a job under way is told to stop and none waiting starts; its thread is waited
    // for or left to end as the pool's `Ending` says.
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const;
    // Threads that exist now, working or about to end.
    int threadCount() const;

    void enqueue(Job job);
    // Enqueues while the pool exists, and drops the job once it is gone: for work that may be
    // handed on from a thread that outlives the pool.
    std::function<void(Job)> enqueuer() const;

private:
    struct State;
    static void enqueueOn(const std::shared_ptr<State>& state, Job job);
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};

} // namespace orbel::platform::linuxbackend
