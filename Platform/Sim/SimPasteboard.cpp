#include "SimPasteboard.h"

#include "../Scheduler.h"

namespace orbel::platform::sim {

SimPasteboard::SimPasteboard(std::shared_ptr<Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

void SimPasteboard::read(std::function<void(PasteboardContents)> done) {
    ++reads;
    PasteboardContents contents{m_changeCount, ownerUnresponsive ? QList<PasteboardItem>{} : items};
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
    ++m_changeCount;
}

void SimPasteboard::ownerQuits() {
    items.clear();
    ++m_changeCount;
}

} // namespace orbel::platform::sim
