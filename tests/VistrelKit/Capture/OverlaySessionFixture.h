/*
 * Runs overlay sessions against simulated screens, windows and permissions, and collects what they
 * deliver. open() builds and starts a session and shows its windows; drag() and hover() then feed
 * the view, and the session's callback appends each result to outcomes, where only() reads it. A
 * test may open several sessions in turn: the pool and the outcomes outlive each of them, so
 * outcomes has to be cleared in between.
 */
#pragma once

#include "OrbelCore/ScreenWindows.h"
#include "VistrelKit/Capture/OverlaySession.h"
#include "VistrelKit/Capture/OverlayView.h"
#include "VistrelKit/Capture/OverlayWindow.h"
#include "VistrelKit/Capture/OverlayWindowPool.h"

#include "VistrelKit/Settings/AppSettings.h"
#include "tests/support/SimTest.h"

#include <QTest>

namespace orbel::vistrel {

// One simulated 1440 × 900 display at scale 1 unless a test adds another; screen space and the
// overlay's points differ by the flip of y about the primary screen's 900 points.
class OverlaySessionTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // With scale 1 a point is a pixel, so expected rectangles and image sizes share their
        // numbers.
        sim.screens->list.front().scale = 1;
        sim.permissions->setAccessibilityTrusted(true);
        settings = std::make_unique<AppSettings>(context());
        settings->set(setting::afterSelection, AfterSelection::editor);
    }
    void TearDown() override {
        // Reverse order of creation: the session works on the settings, and the settings were
        // built from the base's context.
        session.reset();
        settings.reset();
        SimTest::TearDown();
    }

    FrozenDisplay display(QRectF screenFrame) {
        QImage image(screenFrame.size().toSize(), QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        // The id is fixed, so a test with a second display must change it. A frame 800 high at y 0
        // becomes y 900 - 0 - 800 = 100.
        return FrozenDisplay{"1", image, 1.0, screenFrame,
                             QRectF(screenFrame.x(), 900 - screenFrame.y() - screenFrame.height(),
                                    screenFrame.width(), screenFrame.height())};
    }

    void open(CaptureMode mode, std::vector<WindowInfo> windows = {}, bool recording = false,
              std::vector<FrozenDisplay> displays = {}) {
        if (displays.empty())
            displays.push_back(display(QRectF(0, 0, 1440, 900)));
        OverlaySession::Setup setup{mode, std::move(displays), std::move(windows), recording};
        session =
            std::make_unique<OverlaySession>(std::move(setup), pool, *settings, context().toast(),
                                             [this](OverlayOutcome outcome) { outcomes.push_back(outcome); });
        session->start();
        // The simulated window service keeps windows hidden; events need them shown.
        for (OverlayWindow* window : session->overlays())
            window->window()->show();
    }

    // Usable only while the overlays are up: the list is empty once a capture is finished.
    OverlayView& view(std::size_t index = 0) { return session->overlays().at(index)->view(); }

    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(&view(), Qt::LeftButton, modifiers, from.toPoint());
        // QTest::mouseMove() takes no modifiers, so the move is sent this way to keep Shift held
        // during it.
        QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, modifiers, to.toPoint());
        QTest::mouseRelease(&view(), Qt::LeftButton, modifiers, to.toPoint());
    }
    // A move only reaches the view when the pointer really moves, so it comes from next door.
    void hover(QPoint point, std::size_t index = 0) {
        QTest::mouseMove(&view(index), point + QPoint(1, 1));
        QTest::mouseMove(&view(index), point);
    }

    template <typename T> const T* only() {
        // Null for none, several or another kind. The pointer leads into outcomes and ends with
        // the next clear().
        if (outcomes.size() != 1)
            return nullptr;
        return std::get_if<T>(&outcomes.front());
    }

    std::unique_ptr<AppSettings> settings;
    ScreenWindows screenWindows;
    // Declared after the screenWindows it is built on and before the session that uses it, so
    // destruction runs the other way round.
    OverlayWindowPool pool{screenWindows};
    std::unique_ptr<OverlaySession> session;
    std::vector<OverlayOutcome> outcomes;
};

} // namespace orbel::vistrel
