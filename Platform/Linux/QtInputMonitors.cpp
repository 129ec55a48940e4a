#include "QtInputMonitors.h"

#include "X11ButtonGrabber.h"
#include "X11KeyGrabber.h"
#include "XInputKeyWatcher.h"
#include "XInputMouseWatcher.h"

#include "../Shared/QtKeyCodes.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include "../KeyboardLayout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <bit>

namespace orbel::platform::linuxbackend {

QtInputMonitors::QtInputMonitors(std::shared_ptr<KeyboardLayout> layout) : m_layout(std::move(layout)) {}

QtInputMonitors::~QtInputMonitors() {
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void QtInputMonitors::installFilter() {
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
}

namespace {
// X numbers buttons 1 left, 2 middle, 3 right, 4 to 7 the wheel, 8 and up the extra buttons.
std::optional<int> productButton(int xButton) {
    switch (xButton) {
    case 1:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    default:
        return xButton >= 8 ? std::optional<int>(xButton - 5) : std::nullopt;
    }
}

std::optional<int> productButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    default:
        // Qt gives the extra buttons one bit each, from Back (X button 8) upwards, so the bit's
        // position is the product's number: Back is 3, Forward 4, the next extra button 5.
        if (button >= Qt::BackButton && button <= Qt::ExtraButton24)
            return std::countr_zero(quint32(button));
        return std::nullopt;
    }
}
} // namespace

Handle QtInputMonitors::addLocalOtherMouseMonitor(LocalOtherMouseMonitor monitor) {
    installFilter();
    return m_otherMouseMonitors.add([monitor = std::move(monitor)](const OtherMouseDown& event) {
        return monitor(event) == Disposition::swallow;
    });
}

bool QtInputMonitors::filterOtherMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const auto button = productButton(mouse->button());
    if (!button || *button < 2)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        return m_swallowedButtons.erase(*button) > 0;
    if (m_otherMouseMonitors.isEmpty())
        return false;
    const OtherMouseDown down{*button,
                              QtKeyCodes::modifierFlags(mouse->modifiers()) & ModifierFlag::shortcutMask};
    if (!m_otherMouseMonitors.offer(down))
        return false;
    m_swallowedButtons.insert(*button);
    return true;
}

Handle QtInputMonitors::addLocalMouseDownMonitor(std::function<void(const MouseDown&)> monitor) {
    installFilter();
    return m_localMouse.add(std::move(monitor));
}

Handle QtInputMonitors::addGlobalMouseDownMonitor(std::function<void(int button)> monitor) {
    if (!m_watcher)
        m_watcher = std::make_unique<XInputMouseWatcher>(
            XInputMouseWatcher::Handlers{.onPress = [this](int xButton) { globalPress(xButton); }});
    if (!m_watcher->start())
        return Handle();
    Handle inner = m_globalMouse.add(std::move(monitor));
    auto shared = std::make_shared<Handle>(std::move(inner));
    return Handle([this, shared] {
        shared->release();
        if (m_globalMouse.isEmpty() && m_watcher)
            m_watcher->stop();
    });
}

bool QtInputMonitors::keyboardHeldElsewhere() {
    return m_keyWatcher && m_keyWatcher->keyboardHeldElsewhere();
}

Handle QtInputMonitors::addGlobalKeyDownMonitor(std::function<void(const KeyEvent&)> monitor) {
    if (!m_keyWatcher)
        m_keyWatcher =
            std::make_unique<XInputKeyWatcher>([this](const KeyEvent& key) { m_globalKeys.notify(key); });
    if (!m_keyWatcher->start())
        return Handle();
    auto shared = std::make_shared<Handle>(m_globalKeys.add(std::move(monitor)));
    // Keys typed elsewhere wake no one once nobody watches them.
    return Handle([this, shared] {
        shared->release();
        if (m_globalKeys.isEmpty() && m_keyWatcher)
            m_keyWatcher->stop();
    });
}

InputMonitors::ButtonGrab QtInputMonitors::grabButtons(const std::vector<ButtonCombo>& combos,
                                                       std::function<void(const ButtonCombo&)> onPress) {
    if (!m_buttonGrabber)
        m_buttonGrabber = std::make_unique<X11ButtonGrabber>();
    return m_buttonGrabber->grab(combos, std::move(onPress));
}

InputMonitors::KeyGrab QtInputMonitors::grabKeys(const std::vector<KeyCombo>& combos, KeyTap tap) {
    if (!m_keyGrabber)
        m_keyGrabber = std::make_unique<X11KeyGrabber>();
    return m_keyGrabber->grab(combos, std::move(tap));
}

InputMonitors::ButtonGrab QtInputMonitors::grabButtonDrags(const std::vector<ButtonCombo>& combos,
                                                           ButtonDragTap tap) {
    if (!m_buttonGrabber)
        m_buttonGrabber = std::make_unique<X11ButtonGrabber>();
    return m_buttonGrabber->grabDrags(combos, std::move(tap));
}

Handle QtInputMonitors::addGlobalLeftDragMonitor(std::function<void()> monitor) {
    return addLeftMonitor(m_leftDrag, std::move(monitor));
}

Handle QtInputMonitors::addGlobalLeftUpMonitor(std::function<void()> monitor) {
    return addLeftMonitor(m_leftUp, std::move(monitor));
}

Handle QtInputMonitors::addLeftMonitor(ObserverTable<void()>& table, std::function<void()> monitor) {
    if (!m_leftWatcher) {
        // The left button's state is followed from the watch's own presses and releases, so
        // motion counts as a drag only once a press was seen.
        m_leftWatcher = std::make_unique<XInputMouseWatcher>(XInputMouseWatcher::Handlers{
            .onPress = [this](int xButton) { m_leftHeld = m_leftHeld || xButton == 1; },
            .onRelease =
                [this](int xButton) {
                    if (xButton != 1)
                        return;
                    m_leftHeld = false;
                    m_leftUp.notify();
                },
            .onMotion =
                [this] {
                    if (m_leftHeld)
                        m_leftDrag.notify();
                },
        });
    }
    if (!m_leftWatcher->start())
        return Handle();
    auto inner = std::make_shared<Handle>(table.add(std::move(monitor)));
    return Handle([this, inner] {
        inner->release();
        if (m_leftDrag.isEmpty() && m_leftUp.isEmpty() && m_leftWatcher) {
            m_leftWatcher->stop();
            m_leftHeld = false;
        }
    });
}

void QtInputMonitors::globalPress(int xButton) {
    const auto button = productButton(xButton);
    // Presses over our own windows belong to the local monitors.
    if (!button || QApplication::widgetAt(QCursor::pos()))
        return;
    m_globalMouse.notify(*button);
}

Handle QtInputMonitors::addLocalKeyMonitor(LocalKeyMonitor monitor) {
    installFilter();
    return m_localKeyMonitors.add([monitor = std::move(monitor)](const KeyEvent& event) {
        return monitor(event) == Disposition::swallow;
    });
}

bool QtInputMonitors::offerKey(const QKeyEvent& event) {
    // A modifier going down is not a key press of its own: a combination is complete when the
    // key it is held with goes down.
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return false;
    default:
        break;
    }
    const auto key = m_layout->keyEvent(event);
    return key && m_localKeyMonitors.offer(*key);
}

bool QtInputMonitors::eventFilter(QObject* watched, QEvent* event) {
    // Seen once, at the window, before any widget inside it.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        qobject_cast<QWindow*>(watched) && filterOtherMouse(event))
        return true;
    if (event->type() == QEvent::MouseButtonPress && !m_localMouse.isEmpty()) {
        // Seen once, at the window, before any widget inside it.
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            const auto button = productButton(static_cast<QMouseEvent*>(event)->button());
            QWidget* owner = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowHandle() == window)
                    owner = top;
            }
            if (button)
                m_localMouse.notify(MouseDown{*button, owner});
        }
        return false;
    }
    // A decision still pending must be applied even when its monitor has gone since.
    if (m_localKeyMonitors.isEmpty() && !m_pending)
        return false;
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    // Both the shortcut override and the key press reach the window before any widget (which
    // then sees them again, and its parents after it): the window is where the key is decided.
    if (!qobject_cast<QWindow*>(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    if (event->type() == QEvent::ShortcutOverride) {
        const bool swallow = offerKey(*key);
        m_pending = Decision{key->timestamp(), key->key(), key->nativeScanCode(), swallow};
        if (swallow) {
            // Claiming the override keeps menu and window shortcuts from firing.
            key->accept();
            return true;
        }
        return false;
    }

    const bool decided = m_pending && m_pending->timestamp == key->timestamp() &&
                         m_pending->key == key->key() && m_pending->scanCode == key->nativeScanCode();
    const bool swallow = decided ? m_pending->swallow : offerKey(*key);
    m_pending.reset();
    return swallow;
}

} // namespace orbel::platform::linuxbackend
