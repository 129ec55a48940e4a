#pragma once

#include "SimAppInfo.h"
#include "SimFileSystem.h"
#include "SimLog.h"
#include "SimLoginItem.h"
#include "SimPreferences.h"
#include "SimRecognition.h"
#include "SimScheduler.h"
#include "SimStatusItems.h"

#include <memory>

namespace orbel::platform::sim {

// A complete simulated platform over a temporary home folder. install() replaces whatever
// platform::Services held; the members give tests their hooks.
struct SimPlatform {
    std::shared_ptr<SimLog> log;
    std::shared_ptr<SimAppInfo> appInfo;
    std::shared_ptr<SimScheduler> scheduler;
    std::shared_ptr<SimFileSystem> fileSystem;
    std::shared_ptr<SimPreferences> preferences;
    std::shared_ptr<SimLoginItem> loginItem;
    std::shared_ptr<SimStatusItems> statusItems;
    std::shared_ptr<SimRecognition> recognition;

    static SimPlatform install(const QString& home);
};

} // namespace orbel::platform::sim
