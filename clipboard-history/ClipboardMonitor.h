#pragma once

#include "Platform/Handle.h"
#include "Platform/Workspace.h"

#include <QString>

#include <memory>
#include <optional>

namespace orbel {
class OrbelToast;
}
namespace orbel::platform {
struct PasteboardContents;
}

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;
struct Capture;
struct CaptureDraft;

// Watches the clipboard and records each change made by someone else: the contents are read
// without blocking, the capture rules decide, and an image is hashed and thumbnailed away from the
// main thread before the entry goes to the store. Where the system reports changes the monitor
// wakes only for them and gets each change read as it was made; elsewhere it polls the change
// count every 0.35 s.
class ClipboardMonitor {
public:
    ClipboardMonitor(HistoryStore& store, AppSettings& settings, OrbelToast& toast);

    // Said once for a copy too large to keep, which is left unread.
    static const QString kTooLargeText;
    ~ClipboardMonitor();

    // What becomes of the clipboard's content at the start.
    enum class AtStart {
        // Left out: nothing copied before is recorded.
        skip,
        // Recorded as a copy, unless the history's newest entry holds it already: what the
        // clipboard held when the program started was copied while it was not running.
        record,
    };
    // Starts watching from the clipboard as it is now.
    void start(AtStart atStart = AtStart::skip);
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
    // A change the system read for us as it was made.
    void changed(const platform::PasteboardContents& contents);
    void record(const platform::PasteboardContents& contents,
                const std::optional<platform::RunningApplication>& frontmost, bool atStart = false);
    void addImage(CaptureDraft draft, bool atStart);
    void add(const Capture& capture, bool atStart);

    HistoryStore& m_store;
    AppSettings& m_settings;
    OrbelToast& m_toast;
    platform::Handle m_timer;
    platform::Handle m_changes;
    long long m_lastChangeCount = 0;
    long long m_ownChangeCount = -1;
    // Answers that arrive after the monitor is gone find it expired.
    std::shared_ptr<ClipboardMonitor*> m_self;
};

} // namespace orbel::ambrix
