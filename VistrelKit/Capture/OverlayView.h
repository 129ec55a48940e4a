#pragma once

#include "ElementLocator.h"
#include "FrozenDisplay.h"
#include "WindowInfo.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace orbel::vistrel {

class InlineEditing;
class OverlayHUD;
class OverlaySession;

// The inside of one display's overlay: the frozen picture, dimmed, with the highlight of what
// the pointer is on or what the user drags out, its size label, the crosshair and loupe, and the
// HUD. Turns clicks, drags and keys into the session's outcome. Points are the view's own
// (origin at the display's top-left, y down); adding the display's top-left-space origin gives a
// global point.
class OverlayView : public QWidget {
public:
    // `display` is its window's, which changes with each capture.
    OverlayView(const FrozenDisplay& display, QWidget* parent);

    // Starts afresh for a capture's session, or lets go of it.
    void attach(OverlaySession& session);
    void detach();

    // Hover state at a view point; redraws.
    void updateHover(const QPointF& point);
    // Hover at the pointer when it is on this display, else forgets the hover.
    void hoverAtPointer();
    // Forgets the hover point, the hovered window and the element chain; redraws.
    void forgetHover();
    // The session's mode was set (changed or not): hit-tests afresh and resets the cursor.
    void modeDidChange();

    // The current drag selection.
    std::optional<QRectF> selectionRect() const;

    // What the view shows, for its painting and its tests.
    std::optional<QPointF> hoverPoint() const { return m_hoverPoint; }
    const std::optional<WindowInfo>& hoveredWindow() const { return m_hoveredWindow; }
    const std::vector<ElementInfo>& elementChain() const { return m_elementChain; }
    int elementLevel() const { return m_elementLevel; }
    bool isSpaceDown() const { return m_spaceDown; }
    OverlayHUD& hud() { return *m_hud; }
    // The in-place editor over the last selection, while open.
    InlineEditing* editing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF globalPoint(const QPointF& viewPoint) const;
    // A global frame in view points, cut to the view; none when nothing of it shows.
    std::optional<QRectF> viewFrame(const QRectF& global) const;
    bool isDragging() const { return m_dragStart.has_value(); }
    void dragTo(const QPointF& pointer, bool shift);
    void mouseUp();
    void enterEditing(const QRectF& rect, const std::optional<QString>& sourceName);
    // Drops an untouched editor so that a click outside it starts a new selection.
    void discardEditing();
    void closeEditing();
    void moveLevel(int step);
    void refreshCursor();
    // Centred, its bottom 48 points above the view's.
    void placeHud();
    // Shows the HUD unless a selection is being dragged; redraws.
    void changed();

    const FrozenDisplay& m_display;
    QPointer<OverlaySession> m_session;
    OverlayHUD* m_hud = nullptr;

    std::optional<QPointF> m_dragStart;
    std::optional<QPointF> m_dragCurrent;
    std::optional<QPointF> m_lastDragPoint;
    bool m_spaceDown = false;
    bool m_shiftDown = false;
    std::optional<QPointF> m_hoverPoint;
    std::optional<WindowInfo> m_hoveredWindow;
    std::vector<ElementInfo> m_elementChain;
    int m_elementLevel = 0;
    std::optional<QPointF> m_mouseDownPoint;
    double m_scrollAccumulator = 0;
    QPointer<InlineEditing> m_editing;
};

} // namespace orbel::vistrel
