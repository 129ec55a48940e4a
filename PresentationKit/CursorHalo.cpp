/*
 * Paints the yellow disc that the follower keeps centred on the pointer. HaloPanel sets its size
 * and mask once, when built, and paints into the same inset rectangle; CursorHalo hands the panel
 * to its CursorFollower, which owns it from then on.
 */
#include "CursorHalo.h"

#include "OverlayPanel.h"
#include "OverlayShapes.h"

#include <QPainter>

namespace orbel::presentation {

namespace {

constexpr double kHaloInset = 2;
constexpr double kHaloLine = 2;

class HaloPanel : public OverlayPanel {
public:
    HaloPanel() {
        resize(CursorHalo::kSize, CursorHalo::kSize);
        const QRectF disc = QRectF(rect()).adjusted(kHaloInset, kHaloInset, -kHaloInset, -kHaloInset);
        // Without translucency the window's shape is only the ring, at the doubled width
        // paintEvent() also uses.
        setMask(translucent() ? discRegion(disc) : ringRegion(disc, kHaloLine * 2));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(kHaloInset, kHaloInset, -kHaloInset, -kHaloInset);
        const QColor yellow = overlayYellow();
        paintRing(painter, disc, yellow, translucent() ? 0.28 : 0, translucent() ? 0.7 : 1,
                  translucent() ? kHaloLine : kHaloLine * 2);
    }
};

} // namespace

CursorHalo::CursorHalo() : m_follower(std::make_unique<HaloPanel>()) {}

} // namespace orbel::presentation
