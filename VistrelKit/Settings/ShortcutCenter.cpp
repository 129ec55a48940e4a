/*
 * Splits an applied map in two: key shortcuts are registered one by one as hot keys, mouse
 * shortcuts are kept together and served by a single monitor. A hot-key press comes back as a
 * number that is turned into its action, a mouse press as a button with modifiers that is looked
 * up in the kept map. Both paths end in trigger, which calls the callback. Applying releases the
 * old registrations before it makes new ones, and the action numbers have to stay the same between
 * registering and pressing.
 */
#include "ShortcutCenter.h"

#include "Platform/KeyboardLayout.h"
#include "Platform/Log.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::vistrel {

namespace {

// The action's place in allCases, counted from 1: the first action gets 1, the second 2.
// handlePress gives this number to captureActionFromHotKeyID, so the two must agree.
std::uint32_t hotKeyNumber(CaptureAction action) {
    const auto actions = allCases<CaptureAction>();
    return std::uint32_t(std::find(actions.begin(), actions.end(), action) - actions.begin()) + 1;
}

// Registration, grabbing and matching all use this masked form, so extra stored bits cannot keep a
// shortcut from matching.
platform::ModifierFlags shortcutModifiers(const Shortcut& shortcut) {
    return platform::ModifierFlags(shortcut.modifiers & platform::ModifierFlag::shortcutMask);
}

} // namespace

ShortcutCenter::ShortcutCenter(AppContext&) {}

std::set<CaptureAction> ShortcutCenter::apply(const ShortcutMap& shortcuts) {
    // Remembered before the suspension check, so current() also answers a map that was applied
    // while suspended. Since resume registers nothing itself, such a map needs another apply
    // afterwards.
    m_current = shortcuts;
    // The old hot keys go first, so that a combination kept in the new map does not meet its own
    // earlier registration.
    unregisterAll();
    if (isSuspended())
        return {};
    installHandlerIfNeeded();

    std::set<CaptureAction> refused;
    auto& hotKeys = platform::service<platform::HotKeys>();
    ShortcutMap mouseShortcuts;
    for (const auto& [action, shortcut] : shortcuts) {
        if (const auto* key = std::get_if<Shortcut::Key>(&shortcut.input)) {
            auto handle = hotKeys.registerHotKey({kSignature, hotKeyNumber(action)}, key->code,
                                                 shortcutModifiers(shortcut));
            if (handle)
                m_hotKeys.emplace(action, std::move(*handle));
            else
                refused.insert(action);
        } else {
            mouseShortcuts.emplace(action, shortcut);
        }
    }
    // Must be set before the monitor is built, since installMouseMonitor reads this map and fills
    // m_refusedButtons from it.
    m_mouseShortcuts = std::move(mouseShortcuts);
    installMouseMonitor();
    refused.insert(m_refusedButtons.begin(), m_refusedButtons.end());
    return refused;
}

// The press handler stays installed and m_mouseShortcuts stays filled, so installMouseMonitor can
// build the monitor again later.
void ShortcutCenter::unregisterAll() {
    m_hotKeys.clear();
    removeMouseMonitor();
}

void ShortcutCenter::installHandlerIfNeeded() {
    // The flag is not reset, so repeated applies share one handler and a press is not handled
    // twice.
    if (m_handlerInstalled)
        return;
    m_handlerInstalled = true;
    m_handler = platform::service<platform::HotKeys>().addPressHandler(
        [this](const platform::HotKeyID& pressed) { return handlePress(pressed); });
}

// Answers true once the press is taken, false to leave it to other handlers.
bool ShortcutCenter::handlePress(const platform::HotKeyID& pressed) {
    // The core's and the other tools' keys go on to their own handlers.
    if (pressed.signature != kSignature)
        return false;
    const auto action = captureActionFromHotKeyID(pressed.id);
    if (!action)
        return false;
    triggerLater(*action);
    return true;
}

void ShortcutCenter::installMouseMonitor() {
    // Also clears the buttons refused last time, so the set describes just the monitor built
    // below.
    removeMouseMonitor();
    if (m_mouseShortcuts.empty())
        return;
    auto& input = platform::service<platform::InputMonitors>();
    if (platform::service<platform::Permissions>().isAccessibilityTrusted()) {
        std::vector<platform::InputMonitors::ButtonCombo> combos;
        for (const auto& [action, shortcut] : m_mouseShortcuts) {
            const platform::InputMonitors::ButtonCombo combo{
                int(std::get<Shortcut::Mouse>(shortcut.input).button), shortcutModifiers(shortcut)};
            // Two actions may share a button and modifiers. The combination is asked for once, and
            // a press goes to the first of them in action order.
            if (std::find(combos.begin(), combos.end(), combo) == combos.end())
                combos.push_back(combo);
        }
        auto grab = input.grabButtons(combos, [this](const platform::InputMonitors::ButtonCombo& pressed) {
            if (const auto action = mouseAction(pressed.button, pressed.modifiers))
                triggerLater(*action);
        });
        m_mouseMonitor = std::move(grab.handle);
        for (const auto& combo : grab.refused) {
            // A refused combination is traced back to its actions; when two share it, both are
            // marked as refused.
            for (const auto& [action, shortcut] : m_mouseShortcuts) {
                if (int(std::get<Shortcut::Mouse>(shortcut.input).button) == combo.button &&
                    shortcutModifiers(shortcut) == combo.modifiers) {
                    m_refusedButtons.insert(action);
                    platform::service<platform::Log>().error(
                        QStringLiteral("Vistrel"),
                        QString("o atalho %1 já é usado por outro programa").arg(shortcut.displayString()));
                }
            }
        }
        // Ends here even when buttons were refused, so the watching monitor below is not added to
        // a grab.
        return;
    }
    // Without the trust the press can only be watched: it also reaches the program under the pointer.
    m_mouseMonitor = input.addGlobalMouseDownMonitor([this](int button) {
        // The watching callback receives just the button, so the modifiers held at that moment are
        // read from the keyboard.
        const auto held = platform::service<platform::KeyboardLayout>().heldModifiers();
        if (const auto action = mouseAction(button, held))
            trigger(*action);
    });
    // A failure here is logged but not added to the refused actions that apply returns.
    if (!m_mouseMonitor.isActive())
        platform::service<platform::Log>().error(
            QStringLiteral("Vistrel"), QStringLiteral("os botões do mouse não podem ser observados"));
}

void ShortcutCenter::removeMouseMonitor() {
    m_mouseMonitor.release();
    m_refusedButtons.clear();
}

// The modifiers must match exactly: a shortcut with control alone does not answer when control and
// shift are held.
std::optional<CaptureAction> ShortcutCenter::mouseAction(int button,
                                                         platform::ModifierFlags modifiers) const {
    const auto held = modifiers & platform::ModifierFlag::shortcutMask;
    for (const auto& [action, shortcut] : m_mouseShortcuts) {
        if (std::get<Shortcut::Mouse>(shortcut.input).button == button && shortcutModifiers(shortcut) == held)
            return action;
    }
    return std::nullopt;
}

// Does nothing while no callback is set.
void ShortcutCenter::trigger(CaptureAction action) {
    // A copy: the callback may replace itself.
    if (const auto onTrigger = m_onTrigger)
        onTrigger(action);
}

void ShortcutCenter::triggerLater(CaptureAction action) {
    // Never inside the dispatcher or the grab's callback.
    platform::service<platform::Scheduler>().post([lifetime = std::weak_ptr<int>(m_lifetime), this, action] {
        // The posted task may run after the centre is gone. The expired m_lifetime shows this
        // before `this` is used.
        if (!lifetime.expired())
            trigger(action);
    });
}

} // namespace orbel::vistrel
