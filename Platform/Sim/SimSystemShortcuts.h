#pragma once

#include "../SystemShortcuts.h"

namespace orbel::platform::sim {

// The symbolic hot-key dictionary in memory, exactly as written.
class SimSystemShortcuts : public SystemShortcuts {
public:
    QVariantMap read() override { return hotKeys; }
    DesktopSwitching desktopSwitching() override { return switching; }
    void write(const QVariantMap& values) override {
        hotKeys = values;
        ++writes;
    }
    void describeDesktop(std::function<void(Desktop)> done) override { done(desktop); }

    // Hooks: the dictionary as the user left it (a test may preload anything), and how often it was written.
    QVariantMap hotKeys;
    int writes = 0;
    DesktopSwitching switching;
    // What the desktop binds: by default, the hot keys alone.
    Desktop desktop;
};

} // namespace orbel::platform::sim
