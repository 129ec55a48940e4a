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

// Watches the clipboard's change count every 0.35 s and records each change made by someone
// else: the contents are read without blocking, the capture rules decide, and an image is hashed
// and thumbnailed away from the main thread before the entry goes to the store.
class ClipboardMonitor {
public:
    ClipboardMonitor(HistoryStore& store, AppSettings& settings);
    ~ClipboardMonitor();

    // Starts polling from the clipboard as it is now, so nothing copied before is recorded.
    void start();
    void stop();
    bool isPolling() const { return m_timer.isActive(); }

    // The change our own write left; that change is not recorded.
    void setOwnChangeCount(long long count) { m_ownChangeCount = count; }
    long long ownChangeCount() const { return m_ownChangeCount; }

private:
    void poll();
    void record(const platform::PasteboardContents& contents,
                const std::optional<platform::RunningApplication>& frontmost);
    void addImage(CaptureDraft draft);

    HistoryStore& m_store;
    AppSettings& m_settings;
    platform::Handle m_timer;
    long long m_lastChangeCount = 0;
    long long m_ownChangeCount = -1;
    // Answers that arrive after the monitor is gone find it expired.
    std::shared_ptr<ClipboardMonitor*> m_self;
};

} // namespace orbel::ambrix
