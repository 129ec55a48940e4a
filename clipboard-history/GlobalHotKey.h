#pragma once

#include "OrbelCore/KeyCombo.h"
#include "Platform/Handle.h"

#include <functional>
#include <memory>
#include <optional>

namespace orbel::ambrix {

// The clipboard tool's own global shortcut (signature "AMBX"), apart from the core's hot-key
// centre. Presses reach `onPressed` in a later turn of the main loop.
class GlobalHotKey {
public:
    GlobalHotKey();
    ~GlobalHotKey();

    // Replaces any key registered before; answers whether the system took the combination.
    bool registerKey(const KeyCombo& combo);
    void unregister();
    bool isRegistered() const { return m_key.has_value(); }

    std::function<void()> onPressed;

private:
    std::optional<platform::Handle> m_key;
    platform::Handle m_handler;
    // Presses already posted find out whether the object still exists.
    std::shared_ptr<GlobalHotKey*> m_self;
};

} // namespace orbel::ambrix
