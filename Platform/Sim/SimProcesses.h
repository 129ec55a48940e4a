#pragma once

#include "../Processes.h"

#include <map>
#include <memory>
#include <set>

namespace orbel::platform::sim {

class SimScheduler;

// Helper programs with scripted outputs by program and arguments. An unscripted program cannot
// be started; a hanging one is killed at its deadline on the simulated clock.
class SimProcesses : public Processes {
public:
    explicit SimProcesses(std::shared_ptr<SimScheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

    void run(const QString& program, const QStringList& arguments, Duration deadline,
             std::function<void(ProcessOutput)> done) override;

    // Program followed by its arguments -> what it prints and how it exits.
    std::map<QStringList, ProcessOutput> outputs;
    // Programs (by name) that never end on their own.
    std::set<QString> hanging;
    std::vector<QStringList> runs;

private:
    std::shared_ptr<SimScheduler> m_scheduler;
    std::vector<Handle> m_deadlines;
};

} // namespace orbel::platform::sim
