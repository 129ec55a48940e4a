/*
 * Settles an eject during the call, changing the table at once; just the answer waits for the
 * scheduler.
 */
#include "SimVolumes.h"

#include "SimScheduler.h"

#include <QStringList>

namespace orbel::platform::sim {

void SimVolumes::unmountAndEject(const QString& path, std::function<void(Result)> done) {
    ejectRequests << path;
    Result result;
    // A gone service outranks a refusal scripted for the path; a path not in the table succeeds.
    if (serviceGone)
        result = Result::failure("disk service gone", Volumes::kServiceNotAnswering);
    else if (const auto refusal = refusals.find(path); refusal != refusals.end())
        result = Result::failure(refusal->second);
    else
        std::erase_if(volumes, [&](const MountedVolume& volume) { return volume.path == path; });
    m_scheduler->post([done = std::move(done), result] { done(result); });
}

} // namespace orbel::platform::sim
