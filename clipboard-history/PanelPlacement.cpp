/*
 * Computes where the panel goes from the values it is given, with y growing upwards. propose()
 * turns the wanted position into a corner and an anchor point, falling back from a remembered
 * corner to the caret and from a missing caret to the mouse. panelOrigin() then uses the anchor to
 * choose the screen, flips the panel above the caret if there is no room below, and clamps it to
 * the visible frame.
 */
#include "PanelPlacement.h"

#include "OrbelCore/ScreenUnderMouse.h"
#include "Platform/YUpRect.h"

namespace orbel::ambrix {

namespace {

using namespace platform;

constexpr double kEdgeMargin = 8;
constexpr double kCaretGapX = 12;
constexpr double kCaretGap = 6;
constexpr double kMouseGap = 2;
constexpr double kCentreLift = 60;
constexpr double kMaxCaretHeight = 300;

std::optional<Screen> screenUnderMouse(const PlacementInputs& in) {
    return orbel::screenUnderMouse(in.screens, in.mainScreen, in.mouse);
}

struct Proposal {
    QPointF origin;
    QPointF anchor;
    std::optional<QRectF> caret;
};

Proposal atMouse(const PlacementInputs& in) {
    return {QPointF(in.mouse.x() + kMouseGap, in.mouse.y() - kMouseGap - kHistoryPanelSize.height()),
            in.mouse, std::nullopt};
}

Proposal atCaret(const PlacementInputs& in) {
    const std::optional<QRectF> caret = in.caret ? in.caret() : std::nullopt;
    if (!caret)
        return atMouse(in);
    return {QPointF(minX(*caret) - kCaretGapX, minY(*caret) - kCaretGap - kHistoryPanelSize.height()),
            QPointF(midX(*caret), midY(*caret)), caret};
}

Proposal propose(const PlacementInputs& in) {
    const double width = kHistoryPanelSize.width();
    const double height = kHistoryPanelSize.height();
    switch (in.position) {
    case PanelPosition::remembered:
        if (in.rememberedTopLeft) {
            const QPointF& corner = *in.rememberedTopLeft;
            // Tests the middle of the top edge, one point down, so a panel left partly over a side
            // still counts as on screen. If no screen holds that point, the caret decides.
            const QPointF probe(corner.x() + width / 2, corner.y() - 1);
            if (screenAt(in.screens, probe))
                return {QPointF(corner.x(), corner.y() - height), probe, std::nullopt};
        }
        return atCaret(in);
    case PanelPosition::caret:
        return atCaret(in);
    case PanelPosition::mouse:
        return atMouse(in);
    case PanelPosition::center: {
        const std::optional<Screen> screen = screenUnderMouse(in);
        const QRectF visible = screen ? screen->visibleFrame : QRectF();
        return {QPointF(midX(visible) - width / 2, midY(visible) - height / 2 + kCentreLift), in.mouse,
                std::nullopt};
    }
    }
    return atMouse(in);
}

} // namespace

QPointF panelOrigin(const PlacementInputs& in) {
    Proposal proposal = propose(in);
    std::optional<Screen> screen = screenAt(in.screens, proposal.anchor);
    if (!screen)
        screen = screenUnderMouse(in);
    if (!screen)
        return proposal.origin;
    const QRectF& visible = screen->visibleFrame;
    QPointF& origin = proposal.origin;
    // With a visible frame starting at y 0 and a caret from 500 to 520, the corner below is 500 -
    // 6 - 560 = -66, under the margin of 8, so it moves to 520 + 6 = 526. The clamp that follows
    // can still lower it on a short screen.
    if (proposal.caret && origin.y() < minY(visible) + kEdgeMargin)
        origin.setY(maxY(*proposal.caret) + kCaretGap);
    // The upper bounds last: on a frame too small for the panel it keeps off the right and top.
    const double x = std::min(maxX(visible) - kHistoryPanelSize.width() - kEdgeMargin,
                              std::max(origin.x(), minX(visible) + kEdgeMargin));
    const double y = std::min(maxY(visible) - kHistoryPanelSize.height() - kEdgeMargin,
                              std::max(origin.y(), minY(visible) + kEdgeMargin));
    return QPointF(x, y);
}

std::optional<QRectF> usableCaret(const QRectF& caret, const std::vector<Screen>& screens) {
    // Written as a negated range so that a NaN height is refused too.
    if (!(caret.height() > 0 && caret.height() < kMaxCaretHeight))
        return std::nullopt;
    // A caret may have no width, and QRectF::intersects is false for a rectangle without area.
    const QRectF rect(caret.x(), caret.y(), std::max(1.0, caret.width()), caret.height());
    for (const Screen& screen : screens) {
        if (screen.frame.intersects(rect))
            return rect;
    }
    return std::nullopt;
}

} // namespace orbel::ambrix
