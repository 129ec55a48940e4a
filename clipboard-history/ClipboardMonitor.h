#pragma once

#include "Platform/Handle.h"
#include "Platform/Workspace.h"

#include <memory>
#include <optional>

namespace orbel::platform {
struct PasteboardContents;
}

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;
struct CaptureDraft;

// Watches the clipboard and records each change made by someone else: the contents are read
// without blocking, the capture rules decide, and an image is hashed and thumbnailed away from the
// main thread before the entry goes to the store. Where the system reports changes the monitor
// wakes only for them; elsewhere it polls the change count every 0.35 s.
class ClipboardMonitor {
public:
    ClipboardMonitor(HistoryStore& store, AppSettings& settings);
    ~ClipboardMonitor();

    // Starts polling from the clipboard as it is now, so nothing copied before is recorded.
    void start();
    void stop();
    bool isWatching() const { return m_timer.isActive() || m_changes.isActive(); }
    bool isPolling() const { return m_timer.isActive(); }

    // The change our own write left; that change is not recorded.
    void setOwnChangeCount(long long count) { m_ownChangeCount = count; }
    long long ownChangeCount() const { return m_ownChangeCount; }
    // The change the last poll saw.
    long long lastChangeCount() const { return m_lastChangeCount; }

    // The timer's (or the change report's) action: records the clipboard's latest change, if
    // it is someone else's.
    void poll();

private:
    void record(const platform::PasteboardContents& contents,
                const std::optional<platform::RunningApplication>& frontmost);
    void addImage(CaptureDraft draft);

    HistoryStore& m_store;
    AppSettings& m_settings;
    platform::Handle m_timer;
    platform::Handle m_changes;
    long long m_lastChangeCount = 0;
    long long m_ownChangeCount = -1;
    // Answers that arrive after the monitor is gone find it expired.
    std::shared_ptr<ClipboardMonitor*> m_self;
};

} // namespace orbel::ambrix
