#pragma once

#include "../Processes.h"

namespace orbel::platform::linuxbackend {

// Child processes through QProcess, killed (not asked) at their deadline.
class LinuxProcesses : public Processes {
public:
    void run(const QString& program, const QStringList& arguments, Duration deadline,
             std::function<void(ProcessOutput)> done) override;
};

} // namespace orbel::platform::linuxbackend
