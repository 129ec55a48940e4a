/*
 * Recognises Qt's docked tray widget by its object name alone.
 */
#include "TrayIconWidget.h"

#include <QWidget>

namespace orbel::platform::linuxbackend {

bool isTrayIconWidget(const QWidget* widget) {
    // Null gives false.
    return widget && widget->objectName() == QLatin1String("QSystemTrayIconSys");
}

} // namespace orbel::platform::linuxbackend
