#pragma once

#include "Handle.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace orbel::platform {

// Levels of our own windows, from the ordinary window layer up.
namespace WindowLevel {
// Above the desktop and its icons, below every window.
constexpr int belowWindows = -1;
constexpr int normal = 0;
constexpr int floating = 3;
constexpr int statusBar = 25;
constexpr int popUpMenu = 101;
constexpr int screenSaver = 1000;
} // namespace WindowLevel

// An ordinary window, or a panel: an auxiliary window (toasts, popovers, overlays) that is
// never counted among the application's real windows.
enum class WindowKind { window, panel };

// How one of our windows behaves towards the desktop.
struct WindowTraits {
    WindowKind kind = WindowKind::window;
    bool titled = true;
    int level = WindowLevel::normal;
    // Showing it does not activate the application nor take keyboard focus.
    bool nonActivating = false;
    // While shown it receives every key, yet the application in front stays active (a pop-up
    // menu's behaviour); the keyboard goes back when it is ordered out.
    bool keysWithoutActivating = false;
    // While shown it also takes every pointer event: over our own windows they reach the one
    // under the pointer, elsewhere this one, and no other application sees any. Given back when
    // it is ordered out.
    bool holdsPointer = false;
    // Clicks go through to whatever lies below.
    bool clickThrough = false;
    // Visible on every virtual desktop.
    bool allDesktops = false;
    // May float over an application in full screen.
    bool fullScreenAuxiliary = false;
    // Brought forward while it is open on another desktop, it comes to the current one.
    bool moveToActiveDesktop = false;
    bool skipTaskbar = false;
    // May lie partly beyond the screen's edge (cards peeking out of it); no window manager
    // pushes it back.
    bool mayGoOffScreen = false;
    bool shadow = true;
    // Paints its own translucent background.
    bool transparentBackground = false;
};

// One entry of the registry of our windows.
struct OwnWindow {
    QWidget* widget = nullptr;
    WindowKind kind = WindowKind::window;
    bool titled = true;
    int level = WindowLevel::normal;
    bool visible = false;
    bool miniaturised = false;

    // A window of the application's own (settings, editor), not a panel, overlay or anything
    // the desktop draws for us.
    bool isRegular() const { return kind == WindowKind::window && titled && level == WindowLevel::normal; }
};

enum class OwnWindowEvent { becameKey, miniaturised, deminiaturised, willClose };

// Our own top-level windows: how they behave, where they are, and what happens to them.
// Frames are in screen space (y up).
class OwnWindows {
public:
    virtual ~OwnWindows() = default;

    virtual void configure(QWidget* window, const WindowTraits& traits) = 0;
    virtual void setFrame(QWidget* window, const QRectF& frame) = 0;
    virtual QRectF frame(QWidget* window) const = 0;
    // Shows the window above its level's other windows without activating the application;
    // one that takes keys without activating holds the keyboard until it is ordered out.
    virtual void orderFrontWithoutActivating(QWidget* window) = 0;
    // Puts a shown window just below `sibling`, a shown window of ours of the same level; moves
    // nothing else, so no other window passes under the pointer.
    virtual void orderBelow(QWidget* window, QWidget* sibling) = 0;
    virtual void orderOut(QWidget* window) = 0;

    virtual double opacity(QWidget* window) const = 0;
    // Sets the opacity at once; a running opacity animation stops changing it.
    virtual void setOpacity(QWidget* window, double opacity) = 0;
    // Animates the opacity to `target`. A later animation or setOpacity takes the value over;
    // `completion` still runs once, when this animation's time is up.
    virtual void animateOpacity(QWidget* window, double target, double seconds,
                                std::function<void()> completion = {}) = 0;

    // Shows the window in front of the others, brings the application forward and gives the
    // window the keyboard.
    virtual void makeKeyAndOrderFront(QWidget* window) = 0;
    // From now on the window's frame is kept in the standard preferences whenever it changes.
    virtual void setFrameAutosaveName(QWidget* window, const QString& name) = 0;
    // Puts the window where it was saved under `name`; false when nothing was saved or the
    // saved frame lies on no screen any more.
    virtual bool restoreFrame(QWidget* window, const QString& name) = 0;

    // Whether translucent windows show what lies below them (a compositor runs). Without it they
    // are drawn opaque, and only their shape (the widget's mask) lets the desktop through.
    virtual bool translucencyAvailable() const = 0;

    // Every top-level window of ours, shown or not.
    virtual std::vector<OwnWindow> windows() const = 0;
    // Reports key, miniaturise, deminiaturise and will-close events of any of our windows.
    virtual Handle observe(std::function<void(OwnWindowEvent, QWidget*)> observer) = 0;
};

} // namespace orbel::platform
