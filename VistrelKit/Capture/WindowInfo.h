#pragma once

#include <QRectF>
#include <QString>

namespace orbel::vistrel {

// Another application's window as the capture sees it; the frame in top-left space
// (ScreenGeometry), with the window manager's title bar and borders.
struct WindowInfo {
    quint32 id = 0;
    qint32 pid = 0;
    QRectF frame;
    QString ownerName;
    QString title;

    // "App · Title", or the application's name alone when the title adds nothing, or the title
    // alone when the application is not known.
    QString displayName() const {
        if (ownerName.isEmpty())
            return title;
        if (!title.isEmpty() && title != ownerName)
            return ownerName + QStringLiteral(" · ") + title;
        return ownerName;
    }

    bool operator==(const WindowInfo&) const = default;
};

} // namespace orbel::vistrel
