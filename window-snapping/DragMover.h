#pragma once

#include "Platform/Handle.h"
#include "Platform/InputMonitors.h"
#include "Platform/ModifierFlags.h"
#include "Platform/Windows.h"

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace orbel::windows {

// Moves the window under the pointer while the chosen modifier keys are held and the left
// button drags it from any point, and sizes it with the right button. The presses that start
// such a drag never reach the window's application.
class DragMover {
public:
    static constexpr double kMinimumWidth = 220;
    static constexpr double kMinimumHeight = 140;
    // At most one write per display frame while dragging.
    static constexpr double kMoveInterval = 1.0 / 60.0;

    DragMover() = default;
    DragMover(const DragMover&) = delete;
    DragMover& operator=(const DragMover&) = delete;
    ~DragMover();

    // The exact modifiers a drag needs (shortcut bits) and whether the right button sizes;
    // read by start().
    platform::ModifierFlags modifiers = platform::ModifierFlag::control | platform::ModifierFlag::option;
    bool resizeEnabled = true;

    // Takes the button presses (after stopping); false when the desktop refused every one of
    // them, and the mover then stays stopped.
    bool start();
    // Forgets a drag in progress without a last write; its release goes nowhere.
    void stop();
    bool isStarted() const { return m_grab.isActive(); }

private:
    struct Drag {
        platform::WindowId window = 0;
        QPointF mouse;
        QPointF origin;
        QSizeF size;
        bool resizing = false;
    };

    platform::InputMonitors::Disposition handle(const platform::InputMonitors::ButtonDragEvent& event);
    void write(const Drag& drag, const QPointF& location);

    platform::Handle m_grab;
    std::optional<Drag> m_drag;
    double m_lastMove = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::windows
