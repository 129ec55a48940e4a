#pragma once

#include "../OwnWindows.h"
#include "../Shared/ObserverTable.h"
#include "X11Connection.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

namespace orbel::platform::linuxbackend {

// Our top-level QWidgets, given the behaviour of the desktop's panels and windows through Qt's
// window flags and EWMH hints. Windows at the status-bar level or above that may float over
// full-screen applications are override-redirect, so no window manager moves, decorates or
// focuses them and they show on every desktop.
class LinuxOwnWindows : public QObject, public OwnWindows {
public:
    LinuxOwnWindows();
    ~LinuxOwnWindows() override;

    void configure(QWidget* window, const WindowTraits& traits) override;
    void setFrame(QWidget* window, const QRectF& frame) override;
    QRectF frame(QWidget* window) const override;
    void orderFrontWithoutActivating(QWidget* window) override;
    void orderBelow(QWidget* window, QWidget* sibling) override;
    void orderOut(QWidget* window) override;
    double opacity(QWidget* window) const override;
    void setOpacity(QWidget* window, double opacity) override;
    void animateOpacity(QWidget* window, double target, double seconds,
                        std::function<void()> completion) override;
    void makeKeyAndOrderFront(QWidget* window) override;
    // Saved on every move and resize.
    void setFrameAutosaveName(QWidget* window, const QString& name) override;
    bool restoreFrame(QWidget* window, const QString& name) override;
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    bool translucencyAvailable() const override;
    std::vector<OwnWindow> windows() const override;
    Handle observe(std::function<void(OwnWindowEvent, QWidget*)> observer) override;

    // Whether our real windows have taskbar entries (the application's regular policy).
    void setTaskbarPresence(bool present);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OwnWindow describe(QWidget* widget) const;
    void applyDesktopHints(QWidget* widget);
    // X11 has no key window outside the active application: a window that takes keys without
    // activating holds a keyboard grab while shown, taken once it is viewable; one that holds the
    // pointer does the same with a pointer grab.
    struct Grab {
        bool (X11Connection::*take)(xcb_window_t);
        void (X11Connection::*giveBack)();
        QPointer<QWidget> holder;
        bool grabbed = false;
    };
    void hold(Grab& grab, QWidget* window);
    void grabIfViewable(Grab& grab);
    void release(Grab& grab, QWidget* window);
    void keepLevelsInOrder();
    bool isOutsideKeyboardHolder(QObject* receiver) const;
    // While the grab is held, every key goes to the holder whichever of our windows Qt thinks
    // is active.
    bool redirectToKeyboardHolder(QObject* watched, QEvent* event);

    std::map<const QWidget*, WindowTraits> m_traits;
    std::map<const QWidget*, std::uint64_t> m_opacityGenerations;
    std::map<const QWidget*, QString> m_autosaveNames;
    bool m_taskbarPresence = false;
    Grab m_keyboard{&X11Connection::grabKeyboard, &X11Connection::ungrabKeyboard, {}, false};
    Grab m_pointer{&X11Connection::grabPointer, &X11Connection::ungrabPointer, {}, false};
    ObserverTable<void(OwnWindowEvent, QWidget*)> m_observers;
};

} // namespace orbel::platform::linuxbackend
