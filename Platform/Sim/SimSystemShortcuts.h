#pragma once

#include "../ModifierFlags.h"
#include "../SystemShortcuts.h"

#include <set>
#include <utility>

namespace orbel::platform::sim {

// The symbolic hot-key dictionary in memory, exactly as written.
class SimSystemShortcuts : public SystemShortcuts {
public:
    QVariantMap read() override { return hotKeys; }
    DesktopSwitching desktopSwitching() override { return switching; }
    bool windowManagerBinds(std::uint16_t keyCode, ModifierFlags modifiers) override {
        return windowManagerKeys.contains({keyCode, modifiers & ModifierFlag::shortcutMask});
    }
    void write(const QVariantMap& values) override {
        hotKeys = values;
        ++writes;
    }
    void describeDesktop(std::function<void(Desktop)> done) override { done(desktop); }
    Handle observeChanges(std::function<void()> changed) override {
        if (!toldOfChanges)
            return {};
        m_observer = std::move(changed);
        return Handle([this] { m_observer = nullptr; });
    }
    // A change of the desktop's keys as the platform tells it.
    void change() {
        if (m_observer)
            m_observer();
    }

    // Hooks: the dictionary as the user left it (a test may preload anything), and how often it was written.
    QVariantMap hotKeys;
    int writes = 0;
    DesktopSwitching switching;
    // The keys the window manager's settings bind (key code, modifier bits).
    std::set<std::pair<std::uint16_t, ModifierFlags>> windowManagerKeys;
    // What the desktop binds: by default, the hot keys alone.
    Desktop desktop;
    // Whether changes are told (off: the desktop's, such as GNOME's, that are not watched).
    bool toldOfChanges = true;

private:
    std::function<void()> m_observer;
};

} // namespace orbel::platform::sim
