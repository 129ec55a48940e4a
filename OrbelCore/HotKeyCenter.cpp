/*
 * Keeps each id's combination, action and system registration, and routes key presses to the
 * action. registerKey and resume both go through take, which turns down a combination reserved for
 * another tool before asking the system; refusals are remembered in m_refused. A press comes back
 * with the entry's number, and handlePress posts runAction to look that number up later. suspend
 * drops the registrations but keeps the entries, so resume can ask for them again.
 */
#include "HotKeyCenter.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/SystemShortcuts.h"

#include <algorithm>

namespace orbel {

bool HotKeyCenter::registerKey(const QString& id, const std::optional<KeyCombo>& combo,
                               std::function<void()> action) {
    // Worked out before the erasures below, which would lose the earlier refusal.
    const auto refusedBefore = m_refused.find(id);
    const bool refusedAgain =
        m_suspended && combo && refusedBefore != m_refused.end() && refusedBefore->second.combo == *combo;
    m_entries.erase(id);
    if (!combo) {
        m_refused.erase(id);
        return true;
    }
    if (!refusedAgain)
        m_refused.erase(id);
    installHandler();
    const std::uint32_t number = m_nextNumber++;
    std::optional<platform::Handle> ref;
    if (!m_suspended) {
        if (const auto holder = take(id, *combo, number, ref)) {
            // An id refused here keeps no entry, so resume will not try it again; only m_refused
            // remembers it.
            m_refused.insert_or_assign(id, Refused{*combo, *holder});
            return false;
        }
    }
    // While suspended, ref is still empty here, and resume fills it.
    m_entries.insert_or_assign(id, Entry{*combo, number, std::move(ref), std::move(action)});
    // Parked like any other, and tried again at resume; but another tool recording a shortcut
    // must not make a key the system refused look taken meanwhile.
    return !refusedAgain;
}

void HotKeyCenter::unregister(const QString& id) {
    // Dropping the entry drops its registration.
    m_entries.erase(id);
    m_refused.erase(id);
}

void HotKeyCenter::suspend() {
    if (m_suspended)
        return;
    m_suspended = true;
    // Dropping the handle releases the key; combo, number and action stay for resume.
    for (auto& [id, entry] : m_entries)
        entry.ref.reset();
}

std::vector<HotKeyCenter::Refusal> HotKeyCenter::resume() {
    std::vector<Refusal> refused;
    if (!m_suspended)
        return refused;
    m_suspended = false;
    for (auto& [id, entry] : m_entries) {
        // A key refused here keeps its entry without a ref, unlike in registerKey, so the next
        // suspend and resume tries it again.
        if (const auto holder = take(id, entry.combo, entry.number, entry.ref)) {
            refused.push_back({id, entry.combo});
            m_refused.insert_or_assign(id, Refused{entry.combo, *holder});
        } else {
            m_refused.erase(id);
        }
    }
    // Told only after the loop, since an observer may register keys and so change m_entries.
    notifyObservers();
    return refused;
}

void HotKeyCenter::notifyObservers() {
    // A copy: an observer may register keys, or stop observing.
    std::vector<std::uint64_t> observers;
    for (const auto& [key, observer] : m_resumeObservers)
        observers.push_back(key);
    for (std::uint64_t key : observers) {
        // Looked up again each time: an observer dropped by an earlier one is skipped, and one
        // added during the round waits for the next.
        const auto it = m_resumeObservers.find(key);
        if (it == m_resumeObservers.end())
            continue;
        // Copied so that an observer dropping its own handle does not destroy the function while
        // it runs.
        const auto observer = it->second;
        observer();
    }
}

bool HotKeyCenter::isRefused(const QString& id) const {
    return m_refused.contains(id);
}

std::optional<HotKeyCenter::Holder> HotKeyCenter::refusedBy(const QString& id) const {
    const auto it = m_refused.find(id);
    return it == m_refused.end() ? std::nullopt : std::optional(it->second.holder);
}

bool HotKeyCenter::reservedForAnother(const QString& id, const KeyCombo& combo) const {
    // The tool is the part before the first dot: "windows.left" belongs to "windows", so a tool's
    // own reservation does not stop it.
    const QString owner = id.section('.', 0, 0);
    return std::ranges::any_of(m_reservations, [&](const auto& reservation) {
        return reservation.second.owner != owner && std::ranges::find(reservation.second.combos, combo) !=
                                                        reservation.second.combos.end();
    });
}

std::optional<HotKeyCenter::Holder> HotKeyCenter::take(const QString& id, const KeyCombo& combo,
                                                       std::uint32_t number, std::optional<platform::Handle>& ref) {
    ref.reset();
    if (reservedForAnother(id, combo))
        return Holder::ourTool;
    ref = grab(combo, number);
    if (ref)
        return std::nullopt;
    // The system said no; the window manager's own bindings tell the two remaining holders apart.
    return platform::service<platform::SystemShortcuts>().windowManagerBinds(combo.keyCode, combo.modifierFlags())
               ? Holder::windowManager
               : Holder::otherProgram;
}

platform::Handle HotKeyCenter::reserve(const QString& owner, std::vector<KeyCombo> combos) {
    const std::uint64_t key = m_nextReservation++;
    m_reservations.emplace(key, Reservation{owner, std::move(combos)});
    bool took = false;
    // The new reservation is already in m_reservations, so the check sees it; entries parked while
    // suspended are caught too. Freeing it later does not give these ids their keys back.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (reservedForAnother(it->first, it->second.combo)) {
            m_refused.insert_or_assign(it->first, Refused{it->second.combo, Holder::ourTool});
            it = m_entries.erase(it);
            took = true;
        } else {
            ++it;
        }
    }
    if (took)
        notifyObservers();
    return platform::Handle([lifetime = std::weak_ptr<int>(m_lifetime), this, key] {
        // The handle may outlive the center; the expired weak pointer then makes dropping it do
        // nothing.
        if (!lifetime.expired())
            m_reservations.erase(key);
    });
}

platform::Handle HotKeyCenter::observeResume(std::function<void()> observer) {
    const std::uint64_t key = m_nextObserver++;
    m_resumeObservers.emplace(key, std::move(observer));
    return platform::Handle([lifetime = std::weak_ptr<int>(m_lifetime), this, key] {
        if (!lifetime.expired())
            m_resumeObservers.erase(key);
    });
}

bool HotKeyCenter::isInForce(const QString& id) const {
    auto it = m_entries.find(id);
    return it != m_entries.end() && it->second.ref.has_value();
}

std::optional<platform::Handle> HotKeyCenter::grab(const KeyCombo& combo, std::uint32_t number) {
    return platform::service<platform::HotKeys>().registerHotKey({kSignature, number}, combo.keyCode,
                                                                 combo.modifierFlags());
}

void HotKeyCenter::installHandler() {
    // One handler serves every key, the number in the press telling them apart.
    if (m_handlerInstalled)
        return;
    m_handlerInstalled = true;
    m_handler = platform::service<platform::HotKeys>().addPressHandler(
        [this](const platform::HotKeyID& pressed) { return handlePress(pressed); });
}

bool HotKeyCenter::handlePress(const platform::HotKeyID& pressed) {
    // Other registries' keys go on to their own handlers.
    if (pressed.signature != kSignature)
        return false;
    // The action runs in a later turn of the main loop, never inside the dispatcher; by then
    // the id may have been released or given another key, and then nothing runs.
    platform::service<platform::Scheduler>().post(
        [lifetime = std::weak_ptr<int>(m_lifetime), this, number = pressed.id] {
            if (!lifetime.expired())
                runAction(number);
        });
    return true;
}

void HotKeyCenter::runAction(std::uint32_t number) {
    for (const auto& [id, entry] : m_entries) {
        if (entry.number == number) {
            // A copy: the action may register or unregister its own id.
            const auto action = entry.action;
            if (action)
                action();
            // Leaves at once: the action may have changed m_entries, so the loop must not step on
            // from this entry.
            return;
        }
    }
}

} // namespace orbel
