/*
 * Registers one system hot key and hands its presses to onPressed through the scheduler. The press
 * handler is added by registerKey and kept while active, so changing the key does not stack a
 * second one. The callbacks hold m_self weakly; it expires with the object, and a late press is
 * then dropped.
 */
#include "GlobalHotKey.h"

#include "Platform/HotKeys.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

namespace orbel::ambrix {

namespace {
constexpr std::uint32_t kSignature = platform::fourCharCode("AMBX");
}

GlobalHotKey::GlobalHotKey() : m_self(std::make_shared<GlobalHotKey*>(this)) {}

GlobalHotKey::~GlobalHotKey() = default;

bool GlobalHotKey::registerKey(const KeyCombo& combo) {
    // The old key goes before the new one is requested, so a refusal leaves none registered.
    m_key.reset();
    if (!m_handler.isActive()) {
        m_handler = platform::service<platform::HotKeys>().addPressHandler(
            [self = std::weak_ptr<GlobalHotKey*>(m_self)](const platform::HotKeyID& pressed) {
                // Any number under our signature is ours; other registries' presses go on.
                if (pressed.signature != kSignature)
                    return false;
                platform::service<platform::Scheduler>().post([self] {
                    const auto alive = self.lock();
                    if (alive && (*alive)->onPressed)
                        (*alive)->onPressed();
                });
                return true;
            });
    }
    m_key = platform::service<platform::HotKeys>().registerHotKey({kSignature, 1}, combo.keyCode,
                                                                  combo.modifierFlags());
    return m_key.has_value();
}

void GlobalHotKey::unregister() {
    m_key.reset();
}

} // namespace orbel::ambrix
