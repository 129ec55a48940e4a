#pragma once

#include "Handle.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orbel::platform {

// One display. Frames are in screen space: points, origin at the bottom-left corner of the
// primary screen, y growing upwards.
struct Screen {
    QString id;
    QString uuid;
    QString name;
    QRectF frame;
    // The frame without the areas the desktop keeps for panels, docks and the menu bar.
    QRectF visibleFrame;
    double scale = 1.0;
    int maxRefreshRate = 60;
    bool builtIn = false;
};

// The first screen of the list whose frame holds the point, with the pointer's edge rule below.
std::optional<Screen> screenAt(const std::vector<Screen>& screens, const QPointF& point);

// The displays and the pointer. This is the only place that converts between screen space
// (y up) and Qt's global coordinates (y down from the top-left of the virtual desktop).
class Screens {
public:
    virtual ~Screens() = default;

    // Every connected screen, the primary one first; empty when the system reports none.
    virtual std::vector<Screen> screens() const = 0;
    // The screen of the window the user is typing into, else the primary screen.
    virtual std::optional<Screen> mainScreen() const = 0;
    // Where the pointer is, in screen space.
    virtual QPointF pointerLocation() const = 0;
    // Whether any mouse button is held down, in whichever program.
    virtual bool anyMouseButtonPressed() const = 0;
    // Tells on the main thread each time a screen is connected or disconnected.
    virtual Handle observeChanges(std::function<void()> changed) = 0;

    // The first screen whose frame holds the point. Like the pointer's own hit test the left
    // and top edges belong to the screen, the right and bottom edges to the neighbour.
    std::optional<Screen> screenAt(const QPointF& point) const;
    std::optional<Screen> screenUnderPointer() const { return screenAt(pointerLocation()); }

    QRect toQt(const QRectF& rect) const;
    QRectF fromQt(const QRect& rect) const;
    QPoint toQt(const QPointF& point) const;
    QPointF fromQt(const QPoint& point) const;

protected:
    // The primary screen's geometry in Qt's coordinates; the anchor of both spaces.
    virtual QRect primaryGeometryInQt() const = 0;
};

} // namespace orbel::platform
