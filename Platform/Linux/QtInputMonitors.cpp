#include "QtInputMonitors.h"

#include "../KeyboardLayout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace orbel::platform::linuxbackend {

QtInputMonitors::QtInputMonitors(std::shared_ptr<KeyboardLayout> layout) : m_layout(std::move(layout)) {}

QtInputMonitors::~QtInputMonitors() {
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

Handle QtInputMonitors::addLocalKeyMonitor(LocalKeyMonitor monitor) {
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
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
