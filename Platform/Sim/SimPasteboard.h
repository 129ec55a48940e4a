#pragma once

#include "../Pasteboard.h"
#include "../Shared/ObserverTable.h"

#include <memory>
#include <vector>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::sim {

// The clipboard in memory. Reads answer through the scheduler's posted work, as real ones do.
class SimPasteboard : public Pasteboard {
public:
    explicit SimPasteboard(std::shared_ptr<Scheduler> scheduler);

    long long changeCount() const override { return m_changeCount; }
    std::optional<Handle> observeChanges(std::function<void(PasteboardContents)> changed) override;
    void read(std::function<void(PasteboardContents)> done) override;
    long long write(const QList<PasteboardItem>& items, bool alsoAsSelection = false) override;

    // Hooks.
    // Another program copies the items.
    void copy(const QList<PasteboardItem>& items);
    // Another program copies plain text.
    void copyText(const QString& text) { copy({PasteboardItem::text(text)}); }
    // The owner quits: the content goes with it.
    void ownerQuits();
    // While set, the owner never answers: reads give empty contents.
    bool ownerUnresponsive = false;
    // Whether changes are reported (each read as it is made); when not, they can only be polled.
    bool reportsChanges = false;

    struct Write {
        QList<PasteboardItem> items;
        bool alsoAsSelection = false;
    };
    std::vector<Write> writes;
    int reads = 0;
    QList<PasteboardItem> items;
    // The text selection, where our writes put it when asked to.
    QList<PasteboardItem> selection;

private:
    void changedElsewhere();

    std::shared_ptr<Scheduler> m_scheduler;
    // Shared with the reports posted to the event loop.
    std::shared_ptr<ObserverTable<void(PasteboardContents)>> m_observers =
        std::make_shared<ObserverTable<void(PasteboardContents)>>();
    long long m_changeCount = 0;
};

} // namespace orbel::platform::sim
