#pragma once

#include "../Screens.h"
#include "../StatusItems.h"

#include <memory>

namespace orbel::platform::linuxbackend {

// Status items as tray icons (StatusNotifierItem where the desktop hosts them, XEmbed
// otherwise). Trays have no highlight and may not tell where the icon is.
class TrayStatusItems : public StatusItems {
public:
    explicit TrayStatusItems(std::shared_ptr<Screens> screens) : m_screens(std::move(screens)) {}
    std::unique_ptr<StatusItem> createItem() override;

private:
    std::shared_ptr<Screens> m_screens;
};

} // namespace orbel::platform::linuxbackend
