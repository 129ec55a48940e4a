#pragma once

#include "../KeyboardLayout.h"
#include "../Shared/ClaimChain.h"

#include <map>

namespace orbel::platform::sim {

// A keyboard layout given as a table from key code to what the key types with no modifier.
class SimKeyboardLayout : public KeyboardLayout {
public:
    using Table = std::map<std::uint16_t, QString>;

    SimKeyboardLayout() : m_table(us()) {}

    std::optional<QString> character(std::uint16_t keyCode) const override;
    std::optional<KeyEvent> keyEvent(const QKeyEvent& event) const override;
    Handle observeLayoutChanges(std::function<void()> onChange) override;
    ModifierFlags heldModifiers() const override { return held; }

    // Hooks.
    // The modifier keys the user holds.
    ModifierFlags held = 0;
    // Switches the layout, as the user would; observers hear of it at once.
    void setLayout(Table table);
    static Table us();
    // The Brazilian ABNT2 layout.
    static Table abnt2();

private:
    Table m_table;
    ClaimChain<int> m_observers{ClaimChain<int>::Order::oldestFirst};
};

} // namespace orbel::platform::sim
