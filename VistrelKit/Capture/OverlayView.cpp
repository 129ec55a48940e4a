/*
 * Turns pointer, wheel and key input on one display into hover state, a drag selection or an
 * in-place editor, and finally into an outcome for the session. Press, dragTo() and release share
 * the drag points, and mouseUp() decides what the gesture meant. State changes end in changed(),
 * which updates the HUD and schedules a repaint; paintEvent() then gathers the state into a
 * picture for paintOverlay(). The view is reused between captures, so attach() and detach()
 * bracket each session and handlers check m_session first.
 */
#include "OverlayView.h"

#include "InlineEditing.h"
#include "OverlayGeometry.h"
#include "OverlayHUD.h"
#include "OverlayPainter.h"
#include "OverlaySession.h"
#include "OverlayWindow.h"
#include "ScreenGeometry.h"
#include "WindowLocator.h"

#include "Platform/KeyCodes.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {

// In window and element modes a press becomes a drag only past this distance.
constexpr double kDragThreshold = 4;
// Smaller selections are dropped.
constexpr double kMinimumSelection = 3;
// Applied per side after the element's frame is cut to the view, so a sliver under 1 point at the
// display's edge is not captured.
constexpr double kMinimumElement = 1;
constexpr double kHudBottomMargin = 48;
// Trackpad distance per level step, and how much scrolling makes one.
constexpr double kPreciseScrollDivisor = 14;
// One wheel notch counts 1.0 and passes. On a trackpad, 12 pixels give 0.86 and wait for more,
// while 13 give 0.93 and step.
constexpr double kScrollStep = 0.9;
// One notch of an ordinary wheel.
constexpr double kWheelNotch = 120;

bool sameElement(const ElementInfo& a, const ElementInfo& b) {
    return a.frame == b.frame && a.role == b.role;
}
} // namespace

OverlayView::OverlayView(const FrozenDisplay& display, QWidget* parent)
    : QWidget(parent), m_display(display) {
    // Qt then skips erasing the background, so painting has to cover the whole view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and hovering would not update.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_hud = new OverlayHUD(this);
    // Connected once for the view's life, so the session is looked up at click time and may be
    // absent.
    connect(m_hud, &OverlayHUD::fullScreenRequested, this, [this] {
        if (m_session)
            m_session->finish(outcome::FullScreen{m_display});
    });
}

void OverlayView::attach(OverlaySession& session) {
    // Clears whatever the previous capture left behind before the new session is set.
    detach();
    m_session = &session;
    m_hud->attach(session);
    placeHud();
    refreshCursor();
}

void OverlayView::detach() {
    closeEditing();
    m_session = nullptr;
    m_hud->detach();
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_lastDragPoint.reset();
    m_spaceDown = false;
    m_shiftDown = false;
    m_hoverPoint.reset();
    m_hoveredWindow.reset();
    m_elementChain.clear();
    m_elementLevel = 0;
    m_mouseDownPoint.reset();
    m_scrollAccumulator = 0;
}

// On a display whose origin is (1440, 0), view point (10, 20) becomes (1450, 20).
QPointF OverlayView::globalPoint(const QPointF& p) const {
    return p + m_display.cgFrame.topLeft();
}

std::optional<QRectF> OverlayView::viewFrame(const QRectF& global) const {
    // For a display starting at x 1440, a window from 1400 to 1600 becomes -40 to 160 and is cut
    // to 0 to 160.
    const QRectF local = global.translated(-m_display.cgFrame.topLeft()).intersected(QRectF(rect()));
    if (local.isEmpty())
        return std::nullopt;
    return local;
}

// Worked out afresh at each call, so pressing or releasing Shift during a drag takes effect
// without a mouse move.
std::optional<QRectF> OverlayView::selectionRect() const {
    if (!m_dragStart || !m_dragCurrent)
        return std::nullopt;
    return overlaygeometry::selectionRect(*m_dragStart, *m_dragCurrent, m_shiftDown, QRectF(rect()));
}

void OverlayView::updateHover(const QPointF& p) {
    if (!m_session)
        return;
    m_hoverPoint = p;
    const QPointF global = globalPoint(p);
    switch (m_session->mode()) {
    case CaptureMode::element: {
        const auto window = windowlocator::windowAt(global, m_session->windows());
        if (!window) {
            m_elementChain.clear();
        } else {
            std::vector<ElementInfo> chain = m_session->elementLocator().chain(global, *window);
            if (chain != m_elementChain) {
                // The chosen level survives as long as the chain still starts with the same
                // element; on a different one, it goes back to the front of the chain.
                const bool sameInnermost = !chain.empty() && !m_elementChain.empty() &&
                                           sameElement(chain.front(), m_elementChain.front());
                if (!sameInnermost)
                    m_elementLevel = 0;
                m_elementChain = std::move(chain);
            }
        }
        // A shorter chain pulls the level in: level 3 becomes 1 when two elements remain. The cast
        // to int makes an empty chain give -1 rather than wrap, and max() turns that into 0.
        m_elementLevel = std::clamp(m_elementLevel, 0, std::max(0, int(m_elementChain.size()) - 1));
        break;
    }
    case CaptureMode::window:
        m_hoveredWindow = windowlocator::windowAt(global, m_session->windows());
        break;
    case CaptureMode::area:
    case CaptureMode::text:
        break;
    }
    changed();
}

void OverlayView::hoverAtPointer() {
    const QPointF local = geometry::pointerTopLeft() - m_display.cgFrame.topLeft();
    if (QRectF(rect()).contains(local))
        updateHover(local);
    else
        forgetHover();
}

// The level can stay as it is: the next chain found is compared with an empty one, which resets it
// to 0.
void OverlayView::forgetHover() {
    m_hoverPoint.reset();
    m_hoveredWindow.reset();
    m_elementChain.clear();
    changed();
}

void OverlayView::modeDidChange() {
    // Cleared before the hit test because updateHover() fills in the current mode's target and
    // leaves the other mode's as it was.
    m_elementChain.clear();
    m_elementLevel = 0;
    m_hoveredWindow.reset();
    hoverAtPointer();
    refreshCursor();
}

void OverlayView::refreshCursor() {
    const bool pointing = m_session && m_session->mode() == CaptureMode::window && !isDragging();
    setCursor(pointing ? Qt::PointingHandCursor : Qt::CrossCursor);
}

void OverlayView::changed() {
    // The session's editing flag hides the HUD as well, so set that flag before calling changed().
    m_hud->setVisible(!selectionRect() && !(m_session && m_session->isEditing()));
    update();
}

void OverlayView::resizeEvent(QResizeEvent*) {
    placeHud();
}

void OverlayView::placeHud() {
    const QSize hud = m_hud->sizeHint();
    // In a 1440 by 900 view, a 400 by 40 HUD lands at (520, 812), with its bottom at 852.
    m_hud->setGeometry((width() - hud.width()) / 2, height() - kHudBottomMargin - hud.height(), hud.width(),
                       hud.height());
}

void OverlayView::enterEvent(QEnterEvent*) {
    if (m_session) {
        if (auto* window = dynamic_cast<OverlayWindow*>(parentWidget()))
            m_session->overlayBecameActive(window);
    }
    refreshCursor();
}

void OverlayView::leaveEvent(QEvent*) {
    // A drag may run past the display's edge with the button held, so its state is kept until
    // release.
    if (isDragging())
        return;
    m_hoverPoint.reset();
    m_hoveredWindow.reset();
    m_elementChain.clear();
    changed();
}

void OverlayView::mousePressEvent(QMouseEvent* event) {
    if (!m_session)
        return;
    if (event->button() == Qt::RightButton) {
        m_session->finish(outcome::Cancelled{});
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_editing) {
        // Annotations are never lost to a stray click.
        if (m_editing->hasAnnotations())
            return;
        // Must come before the drag is set up: moves and releases are ignored while the session is
        // marked as editing.
        discardEditing();
    }
    const QPointF p = event->position();
    m_mouseDownPoint = p;
    m_shiftDown = event->modifiers() & Qt::ShiftModifier;
    const CaptureMode mode = m_session->mode();
    // Area and text drags begin at the press. The other modes just remember the point, so that a
    // plain click can still pick the highlighted target.
    if (mode == CaptureMode::area || mode == CaptureMode::text) {
        m_dragStart = m_dragCurrent = m_lastDragPoint = p;
    }
    changed();
}

void OverlayView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_session || m_session->isEditing())
        return;
    if (event->buttons() & Qt::LeftButton) {
        dragTo(event->position(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    updateHover(event->position());
    refreshCursor();
}

void OverlayView::dragTo(const QPointF& pointer, bool shift) {
    m_hoverPoint = pointer;
    m_shiftDown = shift;
    if (!isDragging()) {
        if (!m_mouseDownPoint)
            return;
        // From a press at (100, 100), a move to (103, 102) is 3.6 points and stays a click; (104,
        // 103) is 5 and starts a drag. The selection is anchored at the press, not where the
        // threshold was passed.
        const QPointF moved = pointer - *m_mouseDownPoint;
        if (std::hypot(moved.x(), moved.y()) <= kDragThreshold)
            return;
        m_dragStart = m_dragCurrent = m_lastDragPoint = *m_mouseDownPoint;
        refreshCursor();
    }
    // Holding Space moves the selection instead of resizing it: both ends shift by the pointer's
    // step, so ends (100, 100) and (300, 200) with a step of (10, 5) become (110, 105) and (310,
    // 205).
    if (m_spaceDown && m_lastDragPoint && m_dragCurrent) {
        const QPointF delta = pointer - *m_lastDragPoint;
        *m_dragStart += delta;
        *m_dragCurrent += delta;
    } else {
        m_dragCurrent = QPointF(std::clamp(pointer.x(), 0.0, double(width())),
                                std::clamp(pointer.y(), 0.0, double(height())));
    }
    // Updated in both branches, so pressing Space in mid-drag moves on from the latest pointer
    // position without a jump.
    m_lastDragPoint = pointer;
    changed();
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_session || m_session->isEditing())
        return;
    // Reads the drag points, so it has to run before they are reset. It may also finish the
    // session, which is why the calls below cope with a null m_session.
    mouseUp();
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_mouseDownPoint.reset();
    refreshCursor();
    changed();
}

void OverlayView::mouseUp() {
    OverlaySession& session = *m_session;
    const CaptureMode mode = session.mode();
    const bool toolbar = session.settings().values().afterSelection == AfterSelection::toolbar;
    // A large enough drag wins in any mode, and outside text mode it counts as an area. A smaller
    // one falls through: in element or window mode it acts as a click on the highlighted target,
    // in area or text mode nothing is captured.
    if (const auto selection = selectionRect();
        selection && selection->width() >= kMinimumSelection && selection->height() >= kMinimumSelection) {
        // Text skips the editor whatever the toolbar setting says.
        if (mode == CaptureMode::text)
            session.finish(outcome::Region{m_display, *selection, CaptureMode::text, std::nullopt});
        else if (session.isRecordingSelection() || !toolbar)
            session.finish(outcome::Region{m_display, *selection, CaptureMode::area, std::nullopt});
        else
            enterEditing(*selection, std::nullopt);
        return;
    }
    if (mode == CaptureMode::element && m_elementLevel >= 0 && m_elementLevel < int(m_elementChain.size())) {
        const ElementInfo& element = m_elementChain[m_elementLevel];
        // An element reaching past the display is captured as its visible part; if too little
        // shows, the session stays open.
        const auto frame = viewFrame(element.frame);
        if (!frame || frame->width() < kMinimumElement || frame->height() < kMinimumElement)
            return;
        if (!toolbar || session.isRecordingSelection())
            session.finish(outcome::Region{m_display, *frame, CaptureMode::element, element.role});
        else
            enterEditing(*frame, element.role);
        return;
    }
    if (mode == CaptureMode::window && m_hoveredWindow)
        session.finish(outcome::Window{*m_hoveredWindow, m_display});
}

void OverlayView::enterEditing(const QRectF& rect, const std::optional<QString>& sourceName) {
    // The editor's callbacks hold a guarded pointer, so they do nothing once the view, its session
    // or, for finishing, the editor is gone.
    QPointer<OverlayView> self(this);
    InlineEditing::Actions actions{
        .finish =
            [self](InlineAction action) {
                if (self && self->m_session && self->m_editing)
                    self->m_session->finish(outcome::Prepared{self->m_editing->model().sharedItem(), action});
            },
        .cancel =
            [self] {
                if (self && self->m_session)
                    self->m_session->finish(outcome::Cancelled{});
            },
    };
    m_editing =
        InlineEditing::open(*this, m_display, rect, sourceName, m_session->settings(), std::move(actions));
    // With no editor opened, the session carries on as before and the user can select again.
    if (!m_editing)
        return;
    // From here the session refuses mode changes and this view ignores moves, releases, keys and
    // the wheel. It precedes changed() so that the HUD hides.
    m_session->setEditing(true);
    m_hoverPoint.reset();
    changed();
}

InlineEditing* OverlayView::editing() const {
    return m_editing;
}

void OverlayView::discardEditing() {
    closeEditing();
    if (m_session)
        m_session->setEditing(false);
    setFocus(Qt::OtherFocusReason);
    changed();
}

void OverlayView::closeEditing() {
    if (!m_editing)
        return;
    m_editing->close(true);
    // Cleared at once, so painting stops using the editor's rectangle.
    m_editing = nullptr;
}

void OverlayView::moveLevel(int step) {
    const int last = std::max(0, int(m_elementChain.size()) - 1);
    // Stops at both ends without wrapping: with three elements, a step up from level 2 stays at 2.
    m_elementLevel = std::clamp(m_elementLevel + step, 0, last);
    changed();
}

void OverlayView::keyPressEvent(QKeyEvent* event) {
    if (!m_session || m_session->isEditing())
        return;
    // Handled before the layout lookup, because Shift alone changes the shape of a running drag
    // and needs a redraw.
    if (event->key() == Qt::Key_Shift) {
        m_shiftDown = true;
        changed();
        return;
    }
    const auto& layout = platform::service<platform::KeyboardLayout>();
    const auto key = layout.keyEvent(*event);
    if (!key)
        return;
    OverlaySession& session = *m_session;
    switch (key->keyCode) {
    case platform::KeyCode::returnKey:
    case platform::KeyCode::keypadEnter:
        session.finish(outcome::FullScreen{m_display});
        return;
    case platform::KeyCode::space:
        // Space has two meanings: during a drag it starts moving the selection, otherwise it
        // toggles between window and area. Repeats are ignored for the toggle, or holding the key
        // would flip the mode back and forth.
        if (isDragging())
            m_spaceDown = true;
        else if (!key->isRepeat)
            session.setMode(session.mode() == CaptureMode::window ? CaptureMode::area : CaptureMode::window);
        return;
    case platform::KeyCode::escape:
        session.finish(outcome::Cancelled{});
        return;
    // Down goes toward the front of the chain, the innermost element; Up goes outward.
    case platform::KeyCode::downArrow:
        if (session.mode() == CaptureMode::element)
            moveLevel(-1);
        return;
    case platform::KeyCode::upArrow:
        if (session.mode() == CaptureMode::element)
            moveLevel(+1);
        return;
    default:
        break;
    }
    // The letter comes from the keyboard layout rather than the key's position, and upper-casing
    // makes Shift or Caps Lock irrelevant.
    const QString letter = layout.character(key->keyCode).value_or(QString()).toUpper();
    if (letter == "A")
        session.setMode(CaptureMode::area);
    else if (letter == "J")
        session.setMode(CaptureMode::window);
    else if (letter == "E")
        session.setMode(CaptureMode::element);
    else if (letter == "T")
        session.setMode(CaptureMode::text);
    else if (letter == "F")
        session.finish(outcome::FullScreen{m_display});
}

void OverlayView::keyReleaseEvent(QKeyEvent* event) {
    // A held key can send repeated releases; acting on them would end a Space move while the key
    // is still down.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space) {
        // No redraw is needed, since the flag matters only to the next drag step.
        m_spaceDown = false;
    } else if (event->key() == Qt::Key_Shift) {
        m_shiftDown = false;
        changed();
    }
}

void OverlayView::wheelEvent(QWheelEvent* event) {
    if (!m_session || m_session->mode() != CaptureMode::element || m_session->isEditing() ||
        m_elementChain.empty())
        return;
    const bool precise = !event->pixelDelta().isNull();
    m_scrollAccumulator +=
        precise ? event->pixelDelta().y() / kPreciseScrollDivisor : event->angleDelta().y() / kWheelNotch;
    // One event moves at most one level and the excess is dropped: 28 trackpad pixels count 2.0
    // but still make one step.
    if (std::abs(m_scrollAccumulator) >= kScrollStep) {
        moveLevel(m_scrollAccumulator > 0 ? +1 : -1);
        m_scrollAccumulator = 0;
    }
    // Leftover distance must not count toward the next gesture.
    if (event->phase() == Qt::ScrollEnd)
        m_scrollAccumulator = 0;
}

void OverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OverlayPicture picture;
    picture.image = &m_display.image;
    picture.pixelScale = m_display.pixelScale;
    picture.viewSize = size();
    picture.mode = m_session ? m_session->mode() : CaptureMode::area;
    picture.hoverPoint = m_hoverPoint;
    picture.selection = selectionRect();
    picture.editing = m_editing != nullptr;
    // The sources are tried in order: the open editor, then the drag, then the hovered target of
    // the current mode.
    if (m_editing) {
        picture.highlight = m_editing->rect();
    } else if (picture.selection) {
        picture.highlight = picture.selection;
    } else if (picture.mode == CaptureMode::window && m_hoveredWindow) {
        picture.highlight = viewFrame(m_hoveredWindow->frame);
        picture.highlightName = m_hoveredWindow->displayName();
    } else if (picture.mode == CaptureMode::element && m_elementLevel < int(m_elementChain.size())) {
        const ElementInfo& element = m_elementChain[m_elementLevel];
        picture.highlight = viewFrame(element.frame);
        picture.highlightName = element.role;
        // Levels are shown from 1, so level 1 in a chain of three reads "nível 2 de 3".
        if (m_elementChain.size() >= 2)
            picture.levelNote = QString("nível %1 de %2").arg(m_elementLevel + 1).arg(m_elementChain.size());
    }
    // A target with no visible part on this display has no highlight and so gets no size.
    if (picture.highlight && m_session)
        picture.outputSize = m_session->outputSize(picture.highlight->size(), m_display);
    picture.dragging = isDragging();
    paintOverlay(painter, picture);
}

} // namespace orbel::vistrel
