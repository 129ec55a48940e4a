#pragma once

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

#include <QString>
#include <QWidget>

namespace orbel::test {

// The message of the toast on screen now; empty when none shows.
inline QString shownToast() {
    for (const auto& window : platform::service<platform::OwnWindows>().windows()) {
        if (!window.widget || window.widget->objectName() != "orbelToast" || !window.visible)
            continue;
        if (const QWidget* label = window.widget->findChild<QWidget*>("toastLabel"))
            return label->accessibleName();
    }
    return {};
}

} // namespace orbel::test
