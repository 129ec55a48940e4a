#include "HotKeyCenter.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

namespace orbel {

bool HotKeyCenter::registerKey(const QString& id, const std::optional<KeyCombo>& combo,
                               std::function<void()> action) {
    unregister(id);
    if (!combo)
        return true;
    installHandler();
    const std::uint32_t number = m_nextNumber++;
    std::optional<platform::Handle> ref;
    if (!m_suspended) {
        ref = grab(*combo, number);
        if (!ref)
            return false;
    }
    m_entries.insert_or_assign(id, Entry{*combo, number, std::move(ref), std::move(action)});
    return true;
}

void HotKeyCenter::unregister(const QString& id) {
    // Dropping the entry drops its registration.
    m_entries.erase(id);
}

void HotKeyCenter::suspend() {
    if (m_suspended)
        return;
    m_suspended = true;
    for (auto& [id, entry] : m_entries)
        entry.ref.reset();
}

std::vector<HotKeyCenter::Refusal> HotKeyCenter::resume() {
    std::vector<Refusal> refused;
    if (!m_suspended)
        return refused;
    m_suspended = false;
    for (auto& [id, entry] : m_entries) {
        entry.ref = grab(entry.combo, entry.number);
        if (!entry.ref)
            refused.push_back({id, entry.combo});
    }
    return refused;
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
            return;
        }
    }
}

} // namespace orbel
