/*
 * Holds the clipboard in memory and counts its changes, both our writes and those of other
 * programs. Readers and observers get a snapshot taken at the time of the call and delivered later
 * by the scheduler, so its count and items belong together even if the clipboard changes in
 * between. Only changes made elsewhere are reported; write() just raises the count.
 */
#include "SimPasteboard.h"

#include "../Scheduler.h"

namespace orbel::platform::sim {

SimPasteboard::SimPasteboard(std::shared_ptr<Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

std::optional<Handle> SimPasteboard::observeChanges(std::function<void(PasteboardContents)> changed) {
    if (!reportsChanges)
        return std::nullopt;
    return m_observers->add(std::move(changed));
}

void SimPasteboard::read(std::function<void(PasteboardContents)> done) {
    ++reads;
    PasteboardContents contents{m_changeCount, ownerUnresponsive ? QList<PasteboardItem>{} : items, {}};
    m_scheduler->post([done = std::move(done), contents = std::move(contents)] { done(contents); });
}

long long SimPasteboard::write(const QList<PasteboardItem>& written, bool alsoAsSelection) {
    writes.push_back({written, alsoAsSelection});
    items = written;
    if (alsoAsSelection)
        selection = written;
    ownerUnresponsive = false;
    return ++m_changeCount;
}

void SimPasteboard::copy(const QList<PasteboardItem>& copied) {
    items = copied;
    changedElsewhere();
}

void SimPasteboard::ownerQuits() {
    items.clear();
    changedElsewhere();
}

void SimPasteboard::changedElsewhere() {
    ++m_changeCount;
    // Read at once, as the system's watch reads it, and reported from the event loop.
    if (!reportsChanges || m_observers->isEmpty())
        return;
    ++reads;
    PasteboardContents contents{m_changeCount, ownerUnresponsive ? QList<PasteboardItem>{} : items, {}};
    // Capturing the shared table keeps it alive until delivery, even if this object is gone by
    // then.
    m_scheduler->post(
        [observers = m_observers, contents = std::move(contents)] { observers->notify(contents); });
}

} // namespace orbel::platform::sim
