#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralItemPanel.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "X11ShelvesFixture.h"
#include "tests/support/XTestClient.h"

#include <QApplication>

#include <map>

namespace orbel::vistrel::test {
namespace {

using orbel::test::waitFor;
using orbel::test::XTestClient;

// Counts what the server and Qt hand the varal's panels: pointer crossings and repaints.
class PanelEventCounter : public QObject {
public:
    PanelEventCounter() { qApp->installEventFilter(this); }
    ~PanelEventCounter() override { qApp->removeEventFilter(this); }
    int enters = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !qobject_cast<VaralItemPanel*>(widget->window()))
            return false;
        if (event->type() == QEvent::Enter && widget->isWindow())
            ++enters;
        else if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class X11VaralHoverTest : public X11ShelvesFixture {
protected:
    void SetUp() override {
        X11ShelvesFixture::SetUp();
        if (IsSkipped())
            return;
        if (!pointer.connected())
            GTEST_SKIP() << "needs XTest";
        settings->set(setting::varalMaxItems, 30);
        store = std::make_unique<VaralStore>(*settings);
        controller = std::make_unique<VaralController>(*store, *settings);
        store->setOnChange(
            [this](VaralStore::Change change) { controller->reload(change == VaralStore::Change::added); });
        controller->applySettings();
        QObject::connect(&controller->ui(), &VaralUIState::expandedIDChanged, [this] {
            if (const auto id = controller->ui().expandedID())
                ++expansions[*id];
        });
    }

    void TearDown() override {
        controller.reset();
        store.reset();
        X11ShelvesFixture::TearDown();
    }

    // Tall captures: their cards overlap by all but a strip of each.
    void hangTallCaptures(int count) {
        for (int i = 0; i < count; ++i) {
            QImage image(300, 1200, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 359 / count, 200, 220));
            store->add(std::make_shared<CaptureItem>(image, 1.0, QStringLiteral("Terminal")));
            advance(0.1);
        }
        advance(1); // every slide lands
    }

    int mostExpansionsOfOneCard() const {
        int most = 0;
        for (const auto& [id, times] : expansions)
            most = std::max(most, times);
        return most;
    }

    // Down the peeking strip, as a user looking for an older capture does; the slides run on. A
    // card sliding out again and again ends the sweep: it would not end by itself.
    void sweepDownTheStrip() {
        const QRect screen = screens->toQt(screens->screens().front().frame);
        for (int y = screen.top() + 40; y < screen.bottom() - 20 && mostExpansionsOfOneCard() <= 2; y += 8) {
            pointer.pointerTo(screen.right() - 30, y);
            advance(0.03);
        }
    }

    XTestClient pointer;
    std::unique_ptr<VaralStore> store;
    std::unique_ptr<VaralController> controller;
    std::map<QUuid, int> expansions;
};

TEST_F(X11VaralHoverTest, ASweepDownThirtyOverlappingCardsSlidesEachOutOnceAndThenGoesQuiet) {
    hangTallCaptures(30);
    PanelEventCounter counter;
    sweepDownTheStrip();

    EXPECT_GE(expansions.size(), 10u) << "the sweep passed cards by";
    EXPECT_LE(mostExpansionsOfOneCard(), 2) << "a card slid out again and again under a pointer moving on";

    // The pointer leaves: the card goes back, and nothing keeps the panels busy any more.
    pointer.pointerTo(200, 200);
    advance(1);
    EXPECT_TRUE(waitFor([&] {
        advance(0.25);
        return !controller->ui().expandedID();
    })) << "a card stays out with the pointer far away";
    advance(1);
    pointer.pump();
    const int enters = counter.enters;
    const int paints = counter.paints;
    for (int round = 0; round < 3; ++round) {
        advance(0.5);
        pointer.pump();
    }
    EXPECT_EQ(counter.enters, enters) << "crossings go on with the pointer far away";
    EXPECT_EQ(counter.paints, paints) << "the cards keep repainting with the pointer far away";
}

} // namespace
} // namespace orbel::vistrel::test
