#pragma once

#include "Platform/Recognition.h"

#include <QMetaObject>

#include <memory>
#include <optional>

namespace orbel::vistrel {

class CaptureItem;
class VaralStore;

// The sensitive-data checks that captures run on their own, one at a time. A capture taken while
// one runs waits, and takes the place of any capture still waiting: the newest capture is the one
// the user looks at, and a check of each of a quick run of captures would keep a core busy long
// after the last. A capture that has left the varal is not checked, and its check under way is
// stopped; so is the one under way when the checks go (the tool stops, the program quits). A
// capture whose check was dropped is checked when the user asks for it. Main thread only.
class SensitiveChecks {
public:
    explicit SensitiveChecks(VaralStore& store);
    ~SensitiveChecks();
    SensitiveChecks(const SensitiveChecks&) = delete;
    SensitiveChecks& operator=(const SensitiveChecks&) = delete;

    void check(const std::shared_ptr<CaptureItem>& item);
    // Stops the check under way and drops the one waiting (the tool stops; quitting waits for
    // neither).
    void stop();

    // The capture whose check runs, and the one waiting; null when none.
    std::shared_ptr<CaptureItem> running() const;
    std::shared_ptr<CaptureItem> waiting() const { return m_waiting.lock(); }

private:
    void start(const std::shared_ptr<CaptureItem>& item);
    void finished();
    void dropWhatLeft();
    bool inVaral(const std::shared_ptr<CaptureItem>& item) const;

    struct Running {
        std::weak_ptr<CaptureItem> item;
        platform::Recognition::Cancellation cancelled;
    };
    VaralStore& m_store;
    std::optional<Running> m_running;
    std::weak_ptr<CaptureItem> m_waiting;
    QMetaObject::Connection m_storeChanges;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::vistrel
