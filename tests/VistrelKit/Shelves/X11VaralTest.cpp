/*
 * Checks on a real X screen, through window frames and screenshots, that captures added to the
 * store hang as cards peeking out of the right edge, on one monitor and on two side by side. Each
 * test connects the store's change callback to the controller's reload, so adding a capture is
 * what brings up its card. The simulated clock finishes the slides before frames are read, while
 * screenshots are retried because the X server paints in its own time.
 */
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "X11ShelvesFixture.h"

namespace orbel::vistrel::test {
namespace {

using orbel::test::waitFor;

// Each channel may differ by up to 12, so a shade slightly off still matches. The five card
// colours below lie much further apart in at least one channel, so one card cannot pass for
// another.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
           std::abs(qBlue(a) - qBlue(b)) <= 12;
}

TEST_F(X11ShelvesFixture, FiveCapturesHangAsFiveCardsAtTheRightEdge) {
    VaralStore store(*settings);
    VaralController controller(store, *settings);
    store.setOnChange(
        [&](VaralStore::Change change) { controller.reload(change == VaralStore::Change::added); });
    controller.applySettings();

    const QRgb colors[] = {qRgb(220, 40, 40), qRgb(40, 170, 60), qRgb(40, 90, 220), qRgb(230, 180, 20),
                           qRgb(150, 50, 190)};
    VaralStore::Items items;
    for (QRgb color : colors) {
        advance(1);
        QImage image(800, 600, QImage::Format_ARGB32);
        image.fill(color);
        auto item = std::make_shared<CaptureItem>(image, 1.0, QStringLiteral("Terminal"));
        store.add(item);
        // Prepending keeps the list newest first: items[0] ends up as the last colour, colors[4].
        items.prepend(item);
    }
    advance(1); // every slide lands

    // Each card shows its capture's colour where it peeks out of the right edge, below the card
    // in front of it.
    const QRect screen = screens->toQt(screens->screens().front().frame);
    std::vector<QPoint> probes;
    for (const auto& item : items) {
        const QRect panel = screens->toQt(ownWindows->frame(controller.panel(item->id())));
        ASSERT_GE(panel.right(), screen.right()) << "the panel reaches past the edge";
        // The probe sits 15 pixels in from the screen's last column and 20 below the panel's
        // middle: a panel with top 100 and height 200 is probed at y 220.
        probes.emplace_back(screen.right() - 15, panel.top() + panel.height() / 2 + 20);
    }
    QImage shot;
    const bool shown = waitFor([&] {
        shot = screenshot("varal-cinco-cartoes");
        for (std::size_t i = 0; i < probes.size(); ++i) {
            // The probes run newest first and the colours oldest first, so the index is mirrored:
            // probe 0 is compared with colors[4], probe 4 with colors[0]. One wrong pixel fails
            // the whole round, and the next starts from a new screenshot.
            if (shot.isNull() || !near(shot.pixel(probes[i]), colors[items.size() - 1 - i]))
                return false;
        }
        return true;
    });
    EXPECT_TRUE(shown) << "a card is missing from the screenshot";
    // Left of the peeking cards the screen is untouched.
    EXPECT_FALSE(near(shot.pixel(screen.right() - 120, probes.front().y()), colors[4]));
}

// Run by X11Varal.TwoMonitors on one screen cut into two monitors side by side; skipped elsewhere.
TEST_F(X11ShelvesFixture, OnTwoMonitorsSideBySideTheCardsPeekOutOfTheDesktopsOuterEdge) {
    const auto list = screens->screens();
    // Equal tops are required, so monitors stacked one above the other skip the test too.
    if (list.size() != 2 || list[0].frame.top() != list[1].frame.top())
        GTEST_SKIP() << "needs two monitors side by side";
    VaralStore store(*settings);
    VaralController controller(store, *settings);
    store.setOnChange(
        [&](VaralStore::Change change) { controller.reload(change == VaralStore::Change::added); });
    controller.applySettings();
    const QRgb color = qRgb(220, 40, 40);
    VaralStore::Items items;
    for (int i = 0; i < 3; ++i) {
        advance(1);
        QImage image(800, 600, QImage::Format_ARGB32);
        image.fill(color);
        items.append(std::make_shared<CaptureItem>(image, 1.0, QStringLiteral("Terminal")));
        store.add(items.back());
    }
    advance(1); // every slide lands

    // The order of the list is not relied on: the frame with the smaller left edge is the left
    // monitor.
    const QRect left = screens->toQt(std::min(
        list[0].frame, list[1].frame, [](const auto& a, const auto& b) { return a.left() < b.left(); }));
    const QRect right = screens->toQt(std::max(
        list[0].frame, list[1].frame, [](const auto& a, const auto& b) { return a.left() < b.left(); }));
    for (const auto& item : items) {
        const QRect panel = screens->toQt(ownWindows->frame(controller.panel(item->id())));
        // With a left monitor covering columns 0 to 959, right() is 959, so a panel starting at
        // column 960 passes.
        EXPECT_GT(panel.left(), left.right()) << "a card lies over the left monitor";
        EXPECT_GE(panel.right(), right.right()) << "a card stops short of the desktop's edge";
    }
    const QRect panel = screens->toQt(ownWindows->frame(controller.panel(items.front()->id())));
    const int y = panel.top() + panel.height() / 2 + 20;
    QImage shot;
    EXPECT_TRUE(waitFor([&] {
        shot = screenshot("varal-dois-monitores");
        return !shot.isNull() && near(shot.pixel(right.right() - 15, y), color);
    })) << "no card peeks out of the right monitor's outer edge";
    // Looks at the last screenshot taken above, at the same height and the same 15 pixels from the
    // edge, but on the left monitor.
    EXPECT_FALSE(near(shot.pixel(left.right() - 15, y), color)) << "a card shows at the monitors' inner edge";
}

} // namespace
} // namespace orbel::vistrel::test
