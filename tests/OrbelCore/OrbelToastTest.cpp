/*
 * Checks the toast: its content view, its size and place, its fades and the traits of its window.
 * A call to show() fills a single window, places it on a screen chosen from the pointer and starts
 * a fade-in; scheduled steps later start the fade-out and hide the window. The tests move the
 * simulated clock by hand and read frame, opacity and animation target from the window registry.
 * With a duration of 1.6 s and a fade-out of 0.25 s, a toast is gone 1.85 s after its call.
 */
#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/SystemColor.h"
#include "OrbelCore/ToastContent.h"
#include "tests/support/SimTest.h"

#include <QLabel>
#include <QWidget>

namespace orbel {
namespace {

using namespace std::chrono_literals;

class OrbelToastTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        platform::Screen second;
        second.id = "2";
        second.name = "Monitor externo";
        // This screen starts 180 below the first one's origin, in coordinates whose y grows
        // upward. The visible frame leaves out 70 at the bottom, so it begins at y = -110.
        second.frame = QRectF(1440, -180, 1920, 1080);
        second.visibleFrame = QRectF(1440, -180 + 70, 1920, 1080 - 70);
        sim.screens->list.push_back(second);
    }

    // The toast window as the window registry knows it.
    const platform::sim::SimOwnWindows::Record* toast() const {
        // The toast is recognised by its window level. The result is null until a toast has been
        // shown and stays non-null after hiding, because the window is kept.
        for (const auto& window : sim.ownWindows->windows()) {
            if (window.level == platform::WindowLevel::statusBar)
                return sim.ownWindows->record(window.widget);
        }
        return nullptr;
    }
    bool toastVisible() const { return toast() && toast()->visible; }
    QString toastText() const {
        // Needs a toast to have been shown already. The label's accessible name holds the message
        // in full even when the painted text is cut.
        auto* label = toast()->widget->findChild<QWidget*>("toastLabel");
        return label ? label->accessibleName() : QString();
    }
};

TEST_F(OrbelToastTest, WidthIsTheFittedContentClampedTo160Through520) {
    ToastContent medium("Copiado #3A7BD5 para a área de transferência", "checkmark.circle.fill",
                        std::nullopt);
    const int mediumWidth = medium.sizeHint().width();
    // The middle case means something only if this text falls strictly between the limits with the
    // fonts in use.
    ASSERT_GT(mediumWidth, 160);
    ASSERT_LT(mediumWidth, 520);

    struct Case {
        QString message;
        double expectedWidth;
    };
    const Case cases[] = {
        {"OK", 160},
        {"Copiado #3A7BD5 para a área de transferência", double(mediumWidth)},
        {QString("Um link muito comprido ").repeated(12), 520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        context().toast().show(c.message, "checkmark.circle.fill", std::nullopt, 1.6);
        ASSERT_NE(toast(), nullptr);
        EXPECT_DOUBLE_EQ(toast()->frame.width(), c.expectedWidth);
        EXPECT_GT(toast()->frame.height(), 20);
    }
}

TEST_F(OrbelToastTest, ALongMessageGetsLessRoomThanItNeedsAndKeepsItsText) {
    const QString message = QString("Um link muito comprido ").repeated(12);
    ToastContent content(message, "link", std::nullopt);
    content.resize(520, content.sizeHint().height());
    content.show();
    auto* label = content.findChild<QWidget*>("toastLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->width(), label->sizeHint().width());
    // At the maximum width of 520 the label must end by 504, which leaves the margin of 16 at the
    // right.
    EXPECT_LE(label->geometry().right(), 520 - 16);
    EXPECT_EQ(label->accessibleName(), message);
}

TEST_F(OrbelToastTest, PlacedCentredAndNinetyPointsAboveTheBottomOfTheScreenUnderThePointer) {
    struct Case {
        const char* name;
        QPointF pointer;
        std::optional<std::size_t> mainIndex;
        QPointF expectedBottomCentre;
    };
    // The expected x is the screen's middle, 1440 + 1920 / 2 = 2400 for the second one, and y is
    // 90 above its visible frame's bottom, -110 + 90 = -20. The order of choice is the screen
    // under the pointer, the main screen, then the first in the list.
    const Case cases[] = {
        {"pointer on the built-in screen", {300, 300}, 0, {720, 90}},
        {"pointer on the second screen", {2000, 500}, 0, {1440 + 960, -110 + 90}},
        {"pointer off every screen: main screen", {-500, -500}, 1, {1440 + 960, -110 + 90}},
        {"no screen under the pointer nor main screen: the first", {-500, -500}, std::nullopt, {720, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.screens->pointer = c.pointer;
        sim.screens->mainIndex = c.mainIndex;
        context().toast().show("Copiado", "checkmark.circle.fill", std::nullopt, 1.6);
        ASSERT_NE(toast(), nullptr);
        const QRectF frame = toast()->frame;
        EXPECT_DOUBLE_EQ(frame.center().x(), c.expectedBottomCentre.x());
        EXPECT_DOUBLE_EQ(frame.y(), c.expectedBottomCentre.y());
    }
}

TEST_F(OrbelToastTest, TheWorkedExampleOnA1440By875VisibleFrame) {
    context().toast().show("OK", "checkmark.circle.fill", std::nullopt, 1.6);
    ASSERT_NE(toast(), nullptr);
    // The x comes from centring: (1440 - 160) / 2 = 640.
    EXPECT_EQ(toast()->frame.topLeft(), QPointF(640, 90));
    EXPECT_EQ(toast()->frame.width(), 160);
}

TEST_F(OrbelToastTest, WithNoScreenAtAllNothingIsShown) {
    sim.screens->list.clear();
    sim.screens->mainIndex.reset();
    context().toast().show("Link copiado", "link", std::nullopt, 1.6);
    // Running the clock past the usual lifetime shows that no delayed step brings up a window
    // later.
    sim.scheduler->advance(3s);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(OrbelToastTest, FadesInStaysForItsDurationFadesOutAndHides) {
    context().toast().show("Link copiado", "link", std::nullopt, 1.6);
    ASSERT_TRUE(toastVisible());
    EXPECT_EQ(toast()->opacity, 0);
    EXPECT_EQ(toast()->animationTarget, 1.0);
    sim.scheduler->advance(150ms);
    EXPECT_EQ(toast()->opacity, 1);

    // Now 1.58 s after the call: the fade-in is done and no animation is under way.
    sim.scheduler->advance(1430ms);
    EXPECT_EQ(toast()->animationTarget, std::nullopt);
    sim.scheduler->advance(30ms); // 1.6 s after the call the fade-out has started
    EXPECT_TRUE(toastVisible());
    EXPECT_EQ(toast()->animationTarget, 0.0);
    // This reaches 1.84 s, just before the fade-out ends at 1.85 s; the next step reaches 1.86 s.
    sim.scheduler->advance(230ms);
    EXPECT_TRUE(toastVisible());
    sim.scheduler->advance(20ms);
    EXPECT_FALSE(toastVisible());
    EXPECT_EQ(toast()->opacity, 0);
}

TEST_F(OrbelToastTest, ANewToastReplacesTheShownOneAndRestartsTheTimer) {
    context().toast().show("Primeiro", "link", std::nullopt, 1.6);
    sim.scheduler->advance(500ms);
    context().toast().show("Segundo", "link", std::nullopt, 1.6);
    EXPECT_EQ(toastText(), "Segundo");

    // The first toast's hide (due at 1.6 s) was cancelled: the second stays 1.6 s from its own call.
    sim.scheduler->advance(1500ms);
    EXPECT_TRUE(toastVisible());
    EXPECT_EQ(toast()->opacity, 1);
    // That is 1.86 s after the second call, just past its 1.6 s and the 0.25 s fade-out.
    sim.scheduler->advance(100ms + 260ms);
    EXPECT_FALSE(toastVisible());
    EXPECT_EQ(sim.ownWindows->windows().size(), 1u) << "one window serves every toast";
}

TEST_F(OrbelToastTest, AToastShownWhileThePreviousFadesOutStaysVisible) {
    context().toast().show("Primeiro", "link", std::nullopt, 1.6);
    sim.scheduler->advance(1700ms); // the first one is fading out (ends at 1.85 s)
    ASSERT_EQ(toast()->animationTarget, 0.0);
    context().toast().show("Segundo", "checkmark.circle.fill", std::nullopt, 1.6);

    sim.scheduler->advance(200ms); // past the end of the old fade-out
    // The clock stands at 1.9 s, and the end of the old fade must not have hidden the window that
    // now shows the second toast.
    EXPECT_TRUE(toastVisible());
    EXPECT_EQ(toast()->opacity, 1);
    EXPECT_EQ(toastText(), "Segundo");

    sim.scheduler->advance(1400ms + 260ms);
    EXPECT_FALSE(toastVisible());
}

TEST_F(OrbelToastTest, TheToastWindowNeitherActivatesNorCatchesClicksAndShowsEverywhere) {
    context().toast().show("Link copiado", "link", std::nullopt, 1.6);
    ASSERT_NE(toast(), nullptr);
    const auto& traits = toast()->traits;
    EXPECT_EQ(traits.kind, platform::WindowKind::panel);
    EXPECT_FALSE(traits.titled);
    EXPECT_EQ(traits.level, platform::WindowLevel::statusBar);
    EXPECT_TRUE(traits.nonActivating);
    EXPECT_TRUE(traits.clickThrough);
    EXPECT_TRUE(traits.allDesktops);
    EXPECT_TRUE(traits.fullScreenAuxiliary);
    EXPECT_EQ(sim.application->activations, 0);
}

TEST_F(OrbelToastTest, TheMarkIsASwatchWithAColourElseATintedSymbol) {
    EXPECT_EQ(ToastContent::symbolTint("exclamationmark.triangle.fill"),
              systemColor(SystemColor::orange, true));
    EXPECT_NE(ToastContent::symbolTint("checkmark.circle.fill"), systemColor(SystemColor::orange, true));

    // A colour replaces the symbol although a symbol name is given as well.
    ToastContent swatch("Copiado #FF0000", "checkmark.circle.fill", QColor(255, 0, 0));
    EXPECT_NE(swatch.findChild<QWidget*>("toastSwatch"), nullptr);
    EXPECT_EQ(swatch.findChild<QLabel*>("toastSymbol"), nullptr);

    ToastContent warning("Falhou", "exclamationmark.triangle.fill", std::nullopt);
    auto* symbol = warning.findChild<QLabel*>("toastSymbol");
    ASSERT_NE(symbol, nullptr);
    const QImage image = symbol->pixmap().toImage();
    bool orange = false;
    // Looks for one clearly orange, nearly opaque pixel, since blended edge pixels would not match
    // the tint exactly.
    for (int y = 0; y < image.height() && !orange; ++y) {
        for (int x = 0; x < image.width() && !orange; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            orange = pixel.alpha() > 200 && pixel.red() > 200 && pixel.green() > 120 && pixel.blue() < 60;
        }
    }
    EXPECT_TRUE(orange);

    // An unknown symbol leaves an empty mark that still holds its place.
    ToastContent unknown("Texto", "no.such.symbol", std::nullopt);
    auto* empty = unknown.findChild<QLabel*>("toastSymbol");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->pixmap().isNull());
    // Equal sizes keep the text at the same position with or without a picture.
    EXPECT_EQ(empty->minimumSize(), symbol->minimumSize());
    EXPECT_EQ(empty->minimumSize(), QSize(16, 16));
}

} // namespace
} // namespace orbel
