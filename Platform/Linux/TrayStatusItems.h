#pragma once

#include "../Screens.h"
#include "../StatusItems.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>

class QScreen;

namespace orbel::platform::linuxbackend {

// Status items as tray icons (StatusNotifierItem where the desktop hosts them, XEmbed
// otherwise). Trays have no highlight and may not tell where the icon is.
class TrayStatusItems : public StatusItems {
public:
    // Reads the screen's pixels in an area (Qt's coordinates of that screen).
    using ScreenReader = std::function<QImage(QScreen& screen, const QRect& area)>;

    // `readScreen` reads the tray around a template icon; the screen grab of Qt by default.
    explicit TrayStatusItems(std::shared_ptr<Screens> screens, ScreenReader readScreen = {});
    std::unique_ptr<StatusItem> createItem() override;

private:
    std::shared_ptr<Screens> m_screens;
    ScreenReader m_readScreen;
};

} // namespace orbel::platform::linuxbackend
