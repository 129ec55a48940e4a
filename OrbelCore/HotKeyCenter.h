#pragma once

#include "KeyCombo.h"
#include "RawEnum.h"
#include "Platform/Handle.h"
#include "Platform/HotKeys.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

// The tools' system-wide shortcuts, by an id each tool chooses ("colorpicker.pick",
// "windows.<layout>"; the part before the dot names the tool). Keys one tool takes by a means of
// its own are reserved here first, so that no other tool of ours asks the system for them. Main
// thread only.
class HotKeyCenter {
public:
    // Who holds a combination refused to an id, as far as can be told: a key the window manager's
    // own settings bind, one of our other tools, else another program.
    enum class Holder { windowManager, otherProgram, ourTool };

    // The signature every key of the center carries in the shared dispatcher.
    static constexpr std::uint32_t kSignature = platform::fourCharCode("MRVQ");

    HotKeyCenter() = default;
    HotKeyCenter(const HotKeyCenter&) = delete;
    HotKeyCenter& operator=(const HotKeyCenter&) = delete;

    // Gives `id` the combination, releasing whatever the id had first; `action` runs on the
    // main thread, in a later turn, at each press. True when the shortcut is in force, when it
    // was cleared (no combo), or when it is parked while the center is suspended; false when the
    // system refused the combination, which leaves the id without a shortcut. While suspended,
    // the combination the system refused the id last time is parked but answered refused.
    bool registerKey(const QString& id, const std::optional<KeyCombo>& combo, std::function<void()> action);
    // Removes the id's shortcut; an unknown id is ignored.
    void unregister(const QString& id);

    // Switches every shortcut off, keeping them, while a new one is being recorded.
    void suspend();
    struct Refusal {
        QString id;
        KeyCombo combo;
    };
    // Switches them on again. Answers the shortcuts the system refused now (the ones parked
    // while suspended included); those stay without a key until registered again. Then tells
    // every resume observer, so that each tool can show its refused keys.
    std::vector<Refusal> resume();
    bool isSuspended() const { return m_suspended; }
    // Whether the id holds a key right now (false while suspended or after a refusal).
    bool isInForce(const QString& id) const;
    // Whether the system refused the id's combination the last time it was tried.
    bool isRefused(const QString& id) const;
    // Who holds the id's refused combination; none when it was not refused.
    std::optional<Holder> refusedBy(const QString& id) const;

    // Keeps the combinations for the tool `owner`, which takes them itself: registering one for an
    // id of another tool is refused (held by our tool) without asking the system, and an id of
    // another tool that holds one now loses it the same way, which the resume observers are told.
    // Dropping the handle frees them.
    platform::Handle reserve(const QString& owner, std::vector<KeyCombo> combos);
    // Runs after every resume(), and after a reservation took keys from an id; dropping the handle
    // stops it.
    platform::Handle observeResume(std::function<void()> observer);

private:
    struct Entry {
        KeyCombo combo;
        std::uint32_t number = 0;
        // The system's registration; absent while suspended and after a refused re-registration.
        std::optional<platform::Handle> ref;
        std::function<void()> action;
    };

    struct Refused {
        KeyCombo combo;
        Holder holder = Holder::otherProgram;
    };

    std::optional<platform::Handle> grab(const KeyCombo& combo, std::uint32_t number);
    // Asks the system for the id's combination unless another tool reserved it; what refused it.
    std::optional<Holder> take(const QString& id, const KeyCombo& combo, std::uint32_t number,
                               std::optional<platform::Handle>& ref);
    bool reservedForAnother(const QString& id, const KeyCombo& combo) const;
    void notifyObservers();
    void installHandler();
    bool handlePress(const platform::HotKeyID& pressed);
    void runAction(std::uint32_t number);

    std::map<QString, Entry> m_entries;
    // Each id's combination the system refused at its last try, and who holds it.
    std::map<QString, Refused> m_refused;
    struct Reservation {
        QString owner;
        std::vector<KeyCombo> combos;
    };
    std::map<std::uint64_t, Reservation> m_reservations;
    std::uint64_t m_nextReservation = 1;
    std::map<std::uint64_t, std::function<void()>> m_resumeObservers;
    std::uint64_t m_nextObserver = 1;
    // Numbers only grow: a press for a released key can never reach the key that follows it.
    std::uint32_t m_nextNumber = 1;
    bool m_handlerInstalled = false;
    platform::Handle m_handler;
    bool m_suspended = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

template <> struct EnumTable<HotKeyCenter::Holder> {
    using H = HotKeyCenter::Holder;
    static constexpr std::array cases{
        std::pair{H::windowManager, "windowManager"},
        std::pair{H::otherProgram, "otherProgram"},
        std::pair{H::ourTool, "ourTool"},
    };
};

} // namespace orbel
