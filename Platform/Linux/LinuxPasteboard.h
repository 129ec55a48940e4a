#pragma once

#include "../Pasteboard.h"
#include "../Shared/ObserverTable.h"
#include "X11EventStream.h"

#include <memory>

namespace orbel::platform {
class Log;
class Scheduler;
class SerialQueue;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

class X11SelectionReader;

// The X11 CLIPBOARD selection. The change count follows XFixes owner-change events on a
// connection of our own, so polling it costs nothing and its observers wake only for a change;
// reads run on a worker with a reader of their own; writes go through Qt's clipboard, which
// answers other programs' requests (large data included) while we own the selection.
class LinuxPasteboard : public Pasteboard {
public:
    LinuxPasteboard(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log);
    ~LinuxPasteboard() override;

    long long changeCount() const override { return m_changeCount; }
    std::optional<Handle> observeChanges(std::function<void()> changed) override;
    void read(std::function<void(PasteboardContents)> done) override;
    long long write(const QList<PasteboardItem>& items, bool alsoAsSelection = false) override;

private:
    void watch();
    void onEvent(const xcb_generic_event_t& event);

    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Log> m_log;
    std::shared_ptr<SerialQueue> m_reads;
    std::shared_ptr<X11SelectionReader> m_reader;
    X11EventStream m_events;
    ObserverTable<void()> m_observers;
    std::uint8_t m_xfixesEventBase = 0;
    std::uint32_t m_clipboardAtom = 0;
    // The window through which Qt owns the clipboard after our writes: its owner changes are
    // counted when we write, not again when the server reports them.
    std::uint32_t m_ownOwner = 0;
    long long m_changeCount = 0;
};

} // namespace orbel::platform::linuxbackend
