#pragma once

class QWidget;

namespace orbel::platform::linuxbackend {

// Whether the widget is the one Qt docks into an XEmbed tray for a tray icon. It belongs to the
// desktop's tray: screenshots and recordings show it as the user sees it, and unmapping it
// makes the tray drop its slot.
bool isTrayIconWidget(const QWidget* widget);

} // namespace orbel::platform::linuxbackend
