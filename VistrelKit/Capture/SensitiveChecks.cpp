/*
 * Runs one analysis at a time and keeps at most one capture waiting behind it. The answer leads to
 * finished(), which starts the waiting capture if it is still in the store; a store change can cut
 * a check short and takes the same path. Each run has its own cancellation flag, shared with its
 * answer's callback. Captures are remembered through weak pointers, so being queued does not keep
 * one alive.
 */
#include "SensitiveChecks.h"

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/SensitiveDetector.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include <algorithm>

namespace orbel::vistrel {

SensitiveChecks::SensitiveChecks(VaralStore& store) : m_store(store) {
    m_storeChanges = QObject::connect(&m_store, &VaralStore::itemsChanged, [this] { dropWhatLeft(); });
}

SensitiveChecks::~SensitiveChecks() {
    QObject::disconnect(m_storeChanges);
    stop();
}

void SensitiveChecks::stop() {
    m_waiting.reset();
    if (m_running)
        *m_running->cancelled = true;
    m_running.reset();
}

std::shared_ptr<CaptureItem> SensitiveChecks::running() const {
    return m_running ? m_running->item.lock() : nullptr;
}

void SensitiveChecks::check(const std::shared_ptr<CaptureItem>& item) {
    if (!item)
        return;
    if (m_running)
        m_waiting = item; // the one waiting before, if any, is passed over
    else
        start(item);
}

void SensitiveChecks::start(const std::shared_ptr<CaptureItem>& item) {
    auto cancelled = platform::Recognition::makeCancellation();
    m_running = Running{item, cancelled};
    // The answer never comes for a cancelled check, and the checks cancel theirs before they go.
    SensitiveDetector::analyze(
        item->image(), item->pixelScale(),
        [this, lifetime = std::weak_ptr(m_lifetime), weak = std::weak_ptr(item),
         cancelled](QList<SensitiveFinding> findings) {
            // A cancelled run must not reach finished(): m_running may by then belong to a newer
            // run, which would be reset.
            if (lifetime.expired() || *cancelled)
                return;
            if (const auto checked = weak.lock())
                checked->setSensitiveFindings(findings);
            finished();
        },
        platform::RecognitionUse::backgroundCheck, cancelled);
}

void SensitiveChecks::finished() {
    m_running.reset();
    // The exchange empties the waiting slot before start(), so the same capture is not started
    // again when its own check ends.
    const auto next = std::exchange(m_waiting, {}).lock();
    if (next && inVaral(next))
        start(next);
}

bool SensitiveChecks::inVaral(const std::shared_ptr<CaptureItem>& item) const {
    const auto& items = m_store.items();
    return std::any_of(items.begin(), items.end(), [&](const std::shared_ptr<CaptureItem>& each) {
        return each && each->id() == item->id();
    });
}

void SensitiveChecks::dropWhatLeft() {
    if (const auto waiting = m_waiting.lock(); !waiting || !inVaral(waiting))
        m_waiting.reset();
    if (!m_running)
        return;
    // A capture that no longer exists counts as having left, so its check is cancelled and the
    // waiting one gets its turn.
    if (const auto item = m_running->item.lock(); item && inVaral(item))
        return;
    *m_running->cancelled = true;
    finished();
}

} // namespace orbel::vistrel
