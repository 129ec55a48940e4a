/*
 * Answers each run from scripted results and hands the outcome to the scheduler, after recording
 * the command line.
 */
#include "SimProcesses.h"

#include "SimScheduler.h"

namespace orbel::platform::sim {

void SimProcesses::run(const QString& program, const QStringList& arguments, Duration deadline,
                       std::function<void(ProcessOutput)> done) {
    const QStringList commandLine = QStringList{program} + arguments;
    runs.push_back(commandLine);
    // Tested before the scripts and by program alone, so a hanging program times out whatever its
    // arguments, even when an output is scripted for it.
    if (hanging.count(program)) {
        ProcessOutput killed;
        killed.started = true;
        killed.timedOut = true;
        m_deadlines.push_back(
            m_scheduler->after(deadline, [done = std::move(done), killed] { done(killed); }));
        return;
    }
    const auto scripted = outputs.find(commandLine);
    const ProcessOutput output = scripted == outputs.end() ? ProcessOutput{} : scripted->second;
    m_scheduler->post([done = std::move(done), output] { done(output); });
}

} // namespace orbel::platform::sim
