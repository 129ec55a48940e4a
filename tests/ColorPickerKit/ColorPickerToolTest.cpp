/*
 * Drives the whole tool over the simulated platform: a pick freezes the screens, opens sampler
 * windows, and a click or Escape ends it. The tests then look at what came out on the far side,
 * namely the pasteboard, the toast, the history, the window records and the shortcut grabs. Work
 * the tool puts off runs only when a test drains or advances the simulated scheduler, so checks
 * before and after that call tell immediate effects from deferred ones. Sampler windows must be
 * shown by hand before mouse or key events are sent to them.
 */
#include "ColorPickerFixture.h"

#include "ColorPickerKit/SamplerLoupe.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QTest>

namespace orbel::colorpicker::test {

// The point is in the chosen window's own coordinates, not in those of the desktop. The pick is
// complete once the button is released, so callers can read the clipboard, toast and history right
// after this returns.
void ColorPickerFixture::pickAt(QPoint point, std::size_t window) {
    tool->pick();
    showSamplerWindows();
    // A failed ASSERT leaves only the function it stands in, so the check inside
    // showSamplerWindows() does not stop this one; without its own check the next line would go
    // through a null sampler.
    ASSERT_NE(tool->sampler(), nullptr);
    SamplerWindow* target = tool->sampler()->windows().at(window);
    QTest::mousePress(target, Qt::LeftButton, {}, point);
    QTest::mouseRelease(target, Qt::LeftButton, {}, point);
}

namespace {

// Adds pictures for the simulated screen capture to hand out, so the expected colour at a point is
// known in advance.
class ColorPickerToolTest : public ColorPickerFixture {
protected:
    // The first display shows #6F72E3 left of x = 100 and #FF0000 from there on.
    void paintScreen() {
        QImage image(1440, 900, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        // Columns 0 to 99 are overwritten, so x = 50 reads #6F72E3 and x = 700 keeps the red of
        // the fill.
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 100; ++x)
                image.setPixel(x, y, qRgb(111, 114, 227));
        // Pictures are keyed by display. The size matches the 1440 × 900 screen at scale 1, so
        // points and pixels have the same coordinates.
        sim.screenCapture->images["1"] = image;
    }
    void addSecondScreen() {
        // Copying the first screen carries over its scale of 1, which makes the 1280 × 800 picture
        // below fit the new frame pixel for pixel.
        platform::Screen right = sim.screens->list.front();
        right.id = "2";
        // The frame begins at x = 1440, where the first screen ends, so the two share an edge
        // without overlapping.
        right.frame = QRectF(1440, 0, 1280, 800);
        right.visibleFrame = right.frame;
        sim.screens->list.push_back(right);
        QImage image(1280, 800, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 0));
        sim.screenCapture->images["2"] = image;
    }
    QStringList menuTitles(QMenu& menu) {
        QStringList titles;
        for (QAction* action : menu.actions())
            titles << action->text();
        return titles;
    }
};

TEST_F(ColorPickerToolTest, AClickCopiesTheFrozenPixelInTheChosenFormatAndKeepsIt) {
    paintScreen();
    tool->start();
    model().setFormat(ColorFormat::rgb);
    pickAt({50, 300});
    EXPECT_EQ(tool->sampler(), nullptr) << "the sampler closed";
    EXPECT_EQ(clipboardText(), "rgb(111, 114, 227)");
    ASSERT_EQ(sim.pasteboard->writes.size(), 1u);
    // Plain text must be the one type on the pasteboard; an extra representation would fail here.
    EXPECT_EQ(sim.pasteboard->writes[0].items.front().types(), QStringList({"public.utf8-plain-text"}));
    EXPECT_EQ(shownToast(), "Copiado rgb(111, 114, 227)");
    ASSERT_EQ(model().recent().size(), 1u);
    EXPECT_EQ(model().recent().front().id(), "#6F72E3");

    // Lower-case HEX reaches the clipboard and the toast; the history stays upper case.
    model().setFormat(ColorFormat::hex);
    model().setLowercaseHex(true);
    pickAt({700, 300});
    EXPECT_EQ(clipboardText(), "#ff0000");
    EXPECT_EQ(shownToast(), "Copiado #ff0000");
    EXPECT_EQ(suite()->array("recent")->front().toString(), "#FF0000");
}

TEST_F(ColorPickerToolTest, EscapeCopiesNothingAndASecondPickWhileOpenIsIgnored) {
    paintScreen();
    tool->start();
    tool->pick();
    ColorSampler* open = tool->sampler();
    ASSERT_NE(open, nullptr);
    tool->pick();
    EXPECT_EQ(tool->sampler(), open);
    // The count stays at 1, so the second pick gave up before capturing anything and the first
    // picture is still the one in use.
    EXPECT_EQ(sim.screenCapture->freezes, 1);
    showSamplerWindows();
    QTest::keyClick(open->windows().front(), Qt::Key_Escape);
    EXPECT_EQ(tool->sampler(), nullptr);
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    EXPECT_TRUE(model().recent().empty());
    // A cancelled pick is silent as well: no write, no history entry and no toast.
    EXPECT_EQ(shownToast(), "");
}

TEST_F(ColorPickerToolTest, StoppingClosesAnOpenSamplerAndAClickAfterwardsDeliversNothing) {
    paintScreen();
    tool->start();
    tool->pick();
    showSamplerWindows();
    // The window is still used after stop(), when tool->sampler() is already null, so the test
    // relies on the window object outliving the sampler that listed it.
    SamplerWindow* window = tool->sampler()->windows().front();
    // The button goes down before the stop and comes up after it. A click caught halfway must not
    // deliver a colour once the tool has stopped.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
    tool->stop();
    EXPECT_EQ(tool->sampler(), nullptr);
    EXPECT_FALSE(sim.ownWindows->record(window->window())->visible);
    // The pointer has to be let go along with hiding the window, or it would stay held with
    // nothing on screen to release it.
    EXPECT_FALSE(sim.ownWindows->record(window->window())->holdsPointer);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    EXPECT_TRUE(model().recent().empty());
}

TEST_F(ColorPickerToolTest, EveryScreenGetsAWindowHoldingPointerAndKeysGoWithThePointer) {
    paintScreen();
    addSecondScreen();
    // This is a desktop position: 1500 lies past the first screen's 1440, so it is 60 points into
    // the second one.
    sim.screens->pointer = QPointF(1500, 400);
    tool->start();
    tool->pick();
    showSamplerWindows();
    // This is a copy of the list, because the windows are looked at again below after the click
    // has closed the sampler.
    const std::vector<SamplerWindow*> windows = tool->sampler()->windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(sim.ownWindows->record(windows[0]->window())->frame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(sim.ownWindows->record(windows[1]->window())->frame, QRectF(1440, 0, 1280, 800));
    for (SamplerWindow* window : windows) {
        EXPECT_EQ(sim.ownWindows->record(window->window())->traits.level, platform::WindowLevel::screenSaver);
        EXPECT_TRUE(sim.ownWindows->record(window->window())->traits.holdsPointer);
    }
    // The pointer starts on the second screen: its window has the keys and the loupe, 60 points
    // in from the left and 400 down from its top.
    EXPECT_TRUE(sim.ownWindows->record(windows[1]->window())->holdsKeyboard);
    EXPECT_EQ(windows[1]->pointer(), QPointF(60, 400));
    EXPECT_FALSE(windows[0]->pointer().has_value());

    QTest::mouseMove(windows[0], QPoint(51, 51));
    QTest::mouseMove(windows[0], QPoint(50, 50));
    // Moving over the first window brings the keyboard there, so Escape works on the screen the
    // user is pointing at.
    EXPECT_TRUE(sim.ownWindows->record(windows[0]->window())->holdsKeyboard);
    EXPECT_FALSE(windows[1]->pointer().has_value()) << "one loupe at a time";
    // The click goes to the second window although the first now has the keys. Its colour comes
    // from the second picture, whose green 128 is 0x80.
    QTest::mousePress(windows[1], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(windows[1], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clipboardText(), "#008000");
    // A click on one screen closes the windows on both.
    for (SamplerWindow* window : windows)
        EXPECT_FALSE(sim.ownWindows->record(window->window())->visible);
}

TEST_F(ColorPickerToolTest, OnADenseScreenTheLoupeAndTheClickReadThePixelUnderThePointer) {
    // At two pixels per point the 1440 × 900 screen needs a 2880 × 1800 picture.
    sim.screens->list.front().scale = 2;
    QImage image(2880, 1800, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    // Point (100, 50) covers pixels 200 and 201 across and 100 and 101 down. Only the bottom-right
    // of those four is coloured, so reading a neighbour by mistake gives black.
    image.setPixel(201, 101, qRgb(10, 20, 30));
    sim.screenCapture->images["1"] = image;
    tool->start();
    pickAt({100, 50});
    EXPECT_EQ(clipboardText(), "#000000") << "the point's first pixel is its top-left one";
    tool->pick();
    showSamplerWindows();
    SamplerWindow* window = tool->sampler()->windows().front();
    // The fraction must survive until after scaling: 100.6 × 2 = 201.2 and 50.7 × 2 = 101.4, which
    // is pixel (201, 101). Dropping it first would give (200, 100) and black. The bytes 10, 20 and
    // 30 are 0A, 14 and 1E.
    EXPECT_EQ(window->colorAt(QPointF(100.6, 50.7)).id(), "#0A141E");
    // The loupe takes 15 × 15 pixels, seven on either side of the hotspot, so the pixel that a
    // click would copy sits exactly in the middle.
    EXPECT_EQ(loupe::sourcePixels(loupe::hotspotPixel(QPointF(100.6, 50.7), 2, image.size())),
              QRect(201 - 7, 101 - 7, 15, 15));
    // Off the picture the hotspot stays on its edge.
    EXPECT_EQ(loupe::hotspotPixel(QPointF(-3, 2000), 2, image.size()), QPoint(0, 1799));
}

TEST_F(ColorPickerToolTest, APickGivesTheActivationBackToTheWindowThatHadIt) {
    paintScreen();
    tool->start();
    const platform::InputTarget editor{41, 7, "Editor"};
    // The editor must be active before pick() is called, since that is the window the tool is
    // expected to give the activation back to.
    sim.syntheticInput->active = editor;
    tool->pick();
    showSamplerWindows();
    // The window manager hands the activation to one of our windows while the sampler is up.
    sim.syntheticInput->active = platform::InputTarget{99, 1, "tavrin-orbel"};
    SamplerWindow* window = tool->sampler()->windows().front();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clipboardText(), "#6F72E3");
    EXPECT_EQ(sim.syntheticInput->active, editor);

    // Escape too; and where the activation stayed put, nothing is asked of the window manager.
    sim.syntheticInput->activations.clear();
    tool->pick();
    showSamplerWindows();
    QTest::keyClick(tool->sampler()->windows().front(), Qt::Key_Escape);
    EXPECT_TRUE(sim.syntheticInput->activations.empty());
}

// The freeze unmaps our windows for its grab and maps them again; the window manager activates
// our settings window as it reappears. The window active before the pick is the one given back.
TEST_F(ColorPickerToolTest, AnActivationTheFreezeCausesIsUndoneToo) {
    paintScreen();
    tool->start();
    const platform::InputTarget editor{41, 7, "Editor"};
    sim.syntheticInput->active = editor;
    // The hook runs during the freeze, inside pick(). If the tool noted the active window only
    // after freezing, it would remember this one and hand the activation back to the wrong window.
    sim.screenCapture->whileFreezing = [this] {
        sim.syntheticInput->active = platform::InputTarget{99, 1, "tavrin-orbel"};
    };
    tool->pick();
    showSamplerWindows();
    QTest::keyClick(tool->sampler()->windows().front(), Qt::Key_Escape);
    EXPECT_EQ(sim.syntheticInput->active, editor);
}

TEST_F(ColorPickerToolTest, TheLensAndItsWholeValueStayOnTheDisplayAtEveryEdgeAndCorner) {
    const QRectF display(0, 0, 1920, 1080);
    // The longest of the formats, which a fixed label width once cut.
    const QString value = PickedColor::fromPixel(qRgb(0, 0, 0)).formatted(ColorFormat::swiftUI, false);
    // Measured with the theme's font rather than written as a number, so the required width
    // follows the font of the machine running the test.
    const double textWidth = QFontMetricsF(theme::systemFont(11, QFont::Medium)).horizontalAdvance(value);
    struct Case {
        QPointF pointer;
        bool labelAbove;
    };
    // The label moves above the lens in the cases near the bottom, at y = 1040, 1070 and 1079. At
    // the top and halfway down it does not, whatever the horizontal position.
    const Case cases[] = {{{960, 540}, false},  {{960, 1040}, true}, {{1900, 1070}, true}, {{0, 0}, false},
                          {{1919, 0}, false},   {{0, 1079}, true},   {{1919, 1079}, true}, {{0, 540}, false},
                          {{1919, 540}, false}, {{960, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
        const loupe::Placement placement = loupe::place(c.pointer, value, display);
        EXPECT_TRUE(display.contains(placement.lens));
        EXPECT_TRUE(display.contains(placement.label));
        EXPECT_GT(placement.label.width(), textWidth) << "the value shows whole";
        // QRectF::bottom() is the top plus the height, so a label that just touches the lens still
        // counts as above it. Comparing with labelAbove also catches a label that moves up without
        // need.
        EXPECT_EQ(placement.label.bottom() <= placement.lens.top(), c.labelAbove);
        EXPECT_FALSE(placement.label.intersects(placement.lens));
    }
    // Away from the edges the lens is centred on the pointer.
    EXPECT_EQ(loupe::place({960, 540}, value, display).lens.center(), QPointF(960, 540));
}

TEST_F(ColorPickerToolTest, AFailedFreezeIsShownAndOpensNothing) {
    // The failure is set once and the second pick below succeeds without resetting it, so it is
    // spent on a single freeze.
    sim.screenCapture->nextFailure = std::pair{platform::CaptureFailure::failed, QString("sem imagem")};
    tool->start();
    tool->pick();
    EXPECT_EQ(tool->sampler(), nullptr);
    // The toast carries the message of the capture failure unchanged.
    EXPECT_EQ(shownToast(), "sem imagem");
    tool->pick();
    EXPECT_NE(tool->sampler(), nullptr) << "the next pick tries again";
}

TEST_F(ColorPickerToolTest, WithoutTheToastAPickStillCopiesAndKeeps) {
    paintScreen();
    tool->start();
    model().setShowToast(false);
    pickAt({50, 50});
    EXPECT_EQ(clipboardText(), "#6F72E3");
    EXPECT_EQ(model().recent().size(), 1u);
    EXPECT_EQ(shownToast(), "");
}

TEST_F(ColorPickerToolTest, TheShortcutOpensTheSamplerFollowsTheSettingAndGoesWithTheTool) {
    tool->start();
    EXPECT_TRUE(context().hotKeys().isInForce(ColorPickerTool::kHotKeyId));
    ASSERT_EQ(sim.hotKeys->grabs().size(), 1u);
    EXPECT_EQ(sim.hotKeys->grabs()[0].keyCode, 35);
    EXPECT_EQ(sim.hotKeys->grabs()[0].modifiers,
              platform::ModifierFlag::control | platform::ModifierFlag::option);
    sim.hotKeys->press(35, platform::ModifierFlag::control | platform::ModifierFlag::option);
    // The press is followed by a drain before the sampler is looked for; the same pair is used
    // after the stop below, so both checks give the shortcut an equal chance to act.
    sim.scheduler->drain();
    EXPECT_NE(tool->sampler(), nullptr);
    // Finishing without a colour closes the sampler. Left open, it would blur the later check that
    // the stopped tool opens none.
    tool->sampler()->finish(std::nullopt);

    const KeyCombo taken(36, platform::ModifierFlag::control | platform::ModifierFlag::option);
    // Marks the combination as held by someone else, so the tool's attempt to grab it is refused
    // and hotKeyFailed() turns true.
    sim.hotKeys->ownedElsewhere.insert({taken.keyCode, taken.modifierFlags()});
    model().setHotKey(taken);
    EXPECT_TRUE(model().hotKeyFailed());
    model().setHotKey(std::nullopt);
    EXPECT_FALSE(model().hotKeyFailed());
    // Having no shortcut is stored as a word of its own, because an absent value reads as the
    // default shortcut and the user's choice would be lost at the next load.
    EXPECT_EQ(suite()->string("hotKey"), "none");

    model().setHotKey(ColorPickerModel::kDefaultHotKey);
    tool->stop();
    // Stopping gives the grab back, so the same keys do nothing until the tool starts again.
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    sim.hotKeys->press(35, platform::ModifierFlag::control | platform::ModifierFlag::option);
    sim.scheduler->drain();
    EXPECT_EQ(tool->sampler(), nullptr);
    tool->start();
    EXPECT_EQ(sim.hotKeys->grabs().size(), 1u);
}

TEST_F(ColorPickerToolTest, TheSamplerIsReadyRightAfterTheFirstStart) {
    tool->start();
    EXPECT_EQ(tool->preparedWindows(), 0u) << "not inside the start";
    sim.scheduler->drain();
    // One window for the one screen, made ahead of the first pick by work that start() only
    // schedules.
    EXPECT_EQ(tool->preparedWindows(), 1u);
    EXPECT_EQ(sim.screenCapture->preparations, 1);
    tool->stop();
    tool->start();
    sim.scheduler->drain();
    // Still 1 after a stop and a second start: the capture is prepared once for this tool, not at
    // each start.
    EXPECT_EQ(sim.screenCapture->preparations, 1);
}

TEST_F(ColorPickerToolTest, TheMenuOffersThePickAndTheTenNewestColoursInTheChosenFormat) {
    tool->start();
    QMenu empty;
    tool->appendMenuItems(&empty);
    EXPECT_EQ(menuTitles(empty), QStringList({"Pegar cor da tela"}));
    EXPECT_EQ(empty.actions().front()->toolTip(), ColorPickerModel::kDefaultHotKey.displayString());

    paintScreen();
    empty.actions().front()->trigger();
    EXPECT_EQ(tool->sampler(), nullptr) << "the menu closes first";
    // The action waits on the scheduler. Without the delay the freeze could catch the open menu in
    // the picture.
    sim.scheduler->advance(std::chrono::milliseconds(250));
    ASSERT_NE(tool->sampler(), nullptr);
    tool->sampler()->finish(std::nullopt);

    // Sixteen reds fill the history without pushing any out, newest first.
    for (int level = 1; level <= 16; ++level)
        model().add(PickedColor::fromPixel(qRgb(level, 0, 0)));
    model().setFormat(ColorFormat::rgb);
    QMenu full;
    tool->appendMenuItems(&full);
    ASSERT_EQ(full.actions().size(), 2);
    QMenu* recent = full.actions()[1]->menu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(full.actions()[1]->text(), "Cores recentes");
    ASSERT_EQ(recent->actions().size(), 10);
    EXPECT_EQ(recent->actions().front()->text(), "rgb(16, 0, 0)");
    // The ten newest run from level 16 down to level 7.
    EXPECT_EQ(recent->actions().back()->text(), "rgb(7, 0, 0)");
    EXPECT_FALSE(recent->actions().front()->icon().isNull());
    // The format at the moment of the click counts, and the history keeps its order.
    model().setFormat(ColorFormat::hsl);
    // Index 2 is level 14, after 16 and 15. Its lightness is 14 / 255 / 2, about 2.7%, written as
    // 3%. The entry was labelled in rgb when the menu was built, yet the copy comes out as hsl.
    recent->actions()[2]->trigger();
    EXPECT_EQ(clipboardText(), "hsl(0, 100%, 3%)");
    // Level 16 is 0x10 and still leads, so copying an old colour from the menu does not move it to
    // the head as picking it again would.
    EXPECT_EQ(model().recent().front().id(), "#100000");
}

TEST_F(ColorPickerToolTest, TheSwatchImageIsTheColourInsideAFaintEdge) {
    const QImage image =
        ColorPickerTool::swatchImage(PickedColor::fromPixel(qRgb(111, 114, 227))).pixmap(14, 14).toImage();
    ASSERT_EQ(image.size(), QSize(14, 14));
    // The middle pixel is clear of the edge, so it must be the exact colour with nothing blended
    // in.
    EXPECT_EQ(QColor(image.pixel(7, 7)), QColor(111, 114, 227));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corners";
}

} // namespace
} // namespace orbel::colorpicker::test
