#pragma once

#include "../Volumes.h"

#include <map>
#include <memory>

namespace orbel::platform::sim {

class SimScheduler;

// A table of mounted volumes. An eject answers through the scheduler's posted work: a scripted
// refusal, else success, which unmounts the volume.
class SimVolumes : public Volumes {
public:
    explicit SimVolumes(std::shared_ptr<SimScheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

    std::vector<MountedVolume> mountedVolumes() override {
        ++reads;
        return volumes;
    }
    void unmountAndEject(const QString& path, std::function<void(Result)> done) override;

    std::vector<MountedVolume> volumes;
    // Mount path -> the reason an eject of it is refused.
    std::map<QString, QString> refusals;
    // Set: every eject is refused as by a disk service that does not answer.
    bool serviceGone = false;
    QStringList ejectRequests;
    int reads = 0;

private:
    std::shared_ptr<SimScheduler> m_scheduler;
};

} // namespace orbel::platform::sim
