#pragma once

#include "EjectBlockers.h"
#include "Platform/Handle.h"
#include "Platform/Workspace.h"
#include "VolumeInfo.h"

#include <functional>
#include <memory>
#include <vector>

namespace orbel::halvex {

// Ejects a volume on the user's request. When the system refuses, it finds the processes that
// hold files on it, says so in an alert, offers to quit the applications among them and tries
// again once they are gone.
class Ejector {
public:
    // Shows the alert and waits for the answer: the index of the chosen button.
    using AlertPresenter = std::function<int(const EjectAlert& alert)>;
    // Shows a short message with a symbol for some seconds (the program's toast).
    using Announce = std::function<void(const QString& message, const QString& symbol, double seconds)>;

    static constexpr double kLsofDeadlineSeconds = 6;
    static constexpr double kRetryCheckSeconds = 0.5;
    static constexpr int kRetryChecks = 20;

    Ejector(Announce announce, AlertPresenter presenter);
    ~Ejector();

    void eject(const VolumeInfo& volume);

    // A warning message box, run modally with our program in front.
    static int showAlert(const EjectAlert& alert);

private:
    void findBlockers(const VolumeInfo& volume, std::function<void(std::vector<Blocker>)> done);
    void explain(const VolumeInfo& volume, const std::vector<Blocker>& blockers, const QString& error);
    void retryWhenGone(const VolumeInfo& volume, std::vector<platform::RunningApplication> quitting);

    Announce m_announce;
    AlertPresenter m_present;
    std::vector<std::shared_ptr<platform::Handle>> m_retries;
    // Cleared on destruction, so late answers do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::halvex
