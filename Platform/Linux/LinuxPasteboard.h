#pragma once

#include "../Pasteboard.h"
#include "../Shared/ObserverTable.h"
#include "WakePipe.h"
#include "X11SelectionReader.h"

#include <xcb/xcb.h>

#include <atomic>
#include <memory>
#include <thread>

namespace orbel::platform {
class Log;
class Scheduler;
class SerialQueue;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

// The X11 CLIPBOARD selection. Its changes are followed from the moment the backend is made, by
// XFixes owner-change events read on a thread of its own through a connection of its own: the
// change count is bumped there, so polling it costs nothing, and while someone observes, the new
// owner is asked for its targets and text right there, and each change is read on the read
// worker, whatever the main thread is busy with, since the next copy replaces it. Writes go through Qt's clipboard, which answers other programs'
// requests (large data included) while we own the selection.
class LinuxPasteboard : public Pasteboard {
public:
    // `limits` bound each read of another program's copy.
    LinuxPasteboard(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log,
                    X11SelectionReader::Limits limits = {});
    ~LinuxPasteboard() override;

    long long changeCount() const override { return m_shared->changeCount.load(); }
    std::optional<Handle> observeChanges(std::function<void(PasteboardContents)> changed) override;
    void read(std::function<void(PasteboardContents)> done) override;
    long long write(const QList<PasteboardItem>& items, bool alsoAsSelection = false) override;

private:
    // What the watching thread, the read worker and the main thread share.
    struct Shared {
        std::atomic<long long> changeCount{0};
        std::atomic<int> observerCount{0};
        // Touched on the main thread only.
        ObserverTable<void(PasteboardContents)> observers;
    };

    bool watch();
    void watchEvents();
    void onEvent(const xcb_generic_event_t& event);
    void readAt(long long changeCount, std::shared_ptr<const X11SelectionReader::Request> asked,
                std::function<void(PasteboardContents)> done);

    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Log> m_log;
    std::shared_ptr<SerialQueue> m_reads;
    std::shared_ptr<X11SelectionReader> m_reader;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_xfixesEventBase = 0;
    xcb_atom_t m_clipboardAtom = 0;
    // The resource ids of Qt's connection, through which our writes own the clipboard: those
    // changes are counted when we write, not again when the server reports them.
    std::uint32_t m_ownIdBase = 0;
    std::uint32_t m_ownIdMask = 0;
    WakePipe m_wake;
    std::thread m_watcher;
};

} // namespace orbel::platform::linuxbackend
