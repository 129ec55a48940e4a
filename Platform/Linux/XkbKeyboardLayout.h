#pragma once

#include "../KeyboardLayout.h"
#include "../Shared/ClaimChain.h"
#include "XkbKeymapState.h"

#include <QAbstractNativeEventFilter>

#include <memory>

struct xkb_context;

namespace orbel::platform {
class Log;
}

namespace orbel::platform::linuxbackend {

// The X server's keyboard layout through xkbcommon, kept up to date from the XKB events on
// Qt's connection.
class XkbKeyboardLayout : public KeyboardLayout, public QAbstractNativeEventFilter {
public:
    explicit XkbKeyboardLayout(std::shared_ptr<Log> log);
    ~XkbKeyboardLayout() override;

    std::optional<QString> character(std::uint16_t keyCode) const override;
    std::optional<KeyEvent> keyEvent(const QKeyEvent& event) const override;
    Handle observeLayoutChanges(std::function<void()> onChange) override;
    ModifierFlags heldModifiers() const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool loadKeymap();
    // The layout (group) names are read in: the current one, or the first that types Latin
    // letters when the current one does not (names of keys stay readable on a Cyrillic layout).
    std::uint32_t namingLayout() const;

    std::shared_ptr<Log> m_log;
    xkb_context* m_context = nullptr;
    XkbKeymapState m_keyboard;
    std::uint8_t m_xkbEventBase = 0;
    bool m_filterInstalled = false;
    ClaimChain<int> m_observers{ClaimChain<int>::Order::oldestFirst};
};

} // namespace orbel::platform::linuxbackend
