/*
 * Checks the panel and the settings page against a live tool and the simulated desktop, with
 * clicks and signals standing in for the user. The panel gets a target application and a dismiss
 * function that receives the action to run, so closing comes before the layout is applied. The
 * settings page is built over the same tool and writes through its model; registration results
 * then come back as labels and offers. Tests that need a refusal occupy the key before start,
 * since that is when it is found out.
 */
#include "WindowsToolFixture.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ShortcutField.h"
#include "Platform/Preferences.h"
#include "window-snapping/LayoutButton.h"
#include "window-snapping/LayoutGlyph.h"
#include "window-snapping/WindowsInfo.h"
#include "window-snapping/WindowsPanelView.h"
#include "window-snapping/WindowsSettingsView.h"

#include <QPushButton>

#include <QComboBox>
#include <QEnterEvent>
#include <QTest>

#include <chrono>
#include <memory>

using namespace orbel;
using namespace orbel::windows;
using orbel::windows::test::WindowsToolTest;

// Adds a panel builder to the window fixture. The views only borrow the tool, which the base class
// keeps until TearDown, so a view made inside a test is gone before the tool is.
class WindowsViewsTest : public WindowsToolTest {
protected:
    std::unique_ptr<WindowsPanelView>
    panel(std::optional<platform::RunningApplication> target = std::nullopt) {
        // A new panel on every call. Tests that change a setting and call panel() again therefore
        // check what a freshly opened panel shows, not whether an open one updates.
        return std::make_unique<WindowsPanelView>(tool(), std::move(target),
                                                  [this](std::function<void()> action) {
                                                      // Counts the dismissal and runs the action at once,
                                                      // so a test can check both right after the click. An
                                                      // action that bypassed this function would leave the
                                                      // count at 0.
                                                      ++m_dismissals;
                                                      action();
                                                  });
    }
    QStringList chipTitles(const WindowsPanelView& view) {
        QStringList titles;
        for (const PanelChip* chip : view.chips())
            titles << chip->title();
        return titles;
    }
    int m_dismissals = 0;
};

TEST_F(WindowsViewsTest, PanelOffersFifteenLayoutsInGridOrder) {
    tool().model().binding(WindowLayout::maximize).set(std::nullopt);
    const auto view = panel();
    // 15 of the 18 layouts. Restore and the two display moves are not in the grid; the panel has
    // chips for going back and for the other screen.
    ASSERT_EQ(view->buttons().size(), 15u);
    QStringList order;
    for (const LayoutButton* button : view->buttons())
        order << rawValue(button->layout());
    EXPECT_EQ(order.join(","),
              "leftHalf,rightHalf,topHalf,bottomHalf,maximize,firstThird,centerThird,lastThird,"
              "firstTwoThirds,lastTwoThirds,topLeft,topRight,bottomLeft,bottomRight,center");
    EXPECT_EQ(view->buttons()[0]->toolTip(),
              "Metade esquerda (" + KeyCombo(123, kCtrlAlt).displayString() + ")");
    // Button 4 is maximize, whose shortcut was cleared before the panel was built, so its tooltip
    // has no key in parentheses.
    EXPECT_EQ(view->buttons()[4]->toolTip(), "Tela toda");
    EXPECT_EQ(view->section()->title(), tool().info().name);
    EXPECT_EQ(view->permissionRow(), nullptr);
}

TEST_F(WindowsViewsTest, AButtonClosesThePanelThenSnapsTheAppThatWasInFront) {
    const auto editor = focusedWindow(QRectF(100, 100, 500, 400), 77);
    // A second window is raised over the editor, so snapping the right one depends on the target
    // handed to the panel and not on the focus.
    focusedWindow(QRectF(100, 100, 500, 400), 88);
    const auto view = panel(platform::RunningApplication{"org.gnome.TextEditor", 77, "Editor de texto"});
    EXPECT_NE(view->section()->accessory(), nullptr);
    QTest::mouseClick(view->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(m_dismissals, 1);
    EXPECT_EQ(frameOf(editor), QRectF(0, 25, 720, 875));
    // Without an application of its own the panel names none.
    EXPECT_EQ(panel()->section()->accessory(), nullptr);
}

TEST_F(WindowsViewsTest, ChipsAndHintFollowScreensAndDragSettings) {
    EXPECT_EQ(chipTitles(*panel()), QStringList{"Antes"});
    // The chip for the other screen appears only when there is a second one to move to.
    addSecondScreen(QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080));
    EXPECT_EQ(chipTitles(*panel()), (QStringList{"Antes", "Outra tela"}));

    EXPECT_EQ(panel()->dragHint(), "Ctrl+Alt + arrastar move");
    tool().model().setDragModifiers(DragModifiers::controlOptionCommand);
    EXPECT_EQ(panel()->dragHint(), "Ctrl+Alt+Super + arrastar move");
    tool().model().setDragEnabled(false);
    // With dragging off there is no gesture to describe, so the hint is empty instead of naming
    // modifiers that do nothing.
    EXPECT_TRUE(panel()->dragHint().isEmpty());
}

TEST_F(WindowsViewsTest, HoveringTintsTheGlyphAndBrightensTheButton) {
    const auto view = panel();
    LayoutButton* button = view->buttons()[0];
    const QColor rest = button->glyph()->tint();
    EXPECT_DOUBLE_EQ(button->backgroundOpacity(), 0.06);
    // The event is sent straight to the button, so the test does not depend on where the real
    // pointer is or on the panel being shown.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_DOUBLE_EQ(button->backgroundOpacity(), 0.12);
    EXPECT_EQ(button->glyph()->tint(), theme::color(tool().info().tint));
    EXPECT_NE(button->glyph()->tint(), rest);
}

TEST_F(WindowsViewsTest, WithoutAccessibilityThePanelAsksForIt) {
    sim.permissions->setAccessibilityTrusted(false);
    const auto view = panel();
    ASSERT_NE(view->permissionRow(), nullptr);
    QTest::mouseClick(view->permissionRow(), Qt::LeftButton);
    // The request goes through the dismiss function as well, so the panel is out of the way when
    // the system asks.
    EXPECT_EQ(m_dismissals, 1);
    EXPECT_EQ(sim.permissions->accessibilityPrompts, 1);
}

TEST_F(WindowsViewsTest, SettingsPageEditsTheModelAndShowsRefusals) {
    // The key is taken and the choice stored before start, so the refusal is already known when
    // the page is built. Otherwise the label checks below would see a page with no refusal.
    sim.hotKeys->ownedElsewhere = {{36, kCtrlAlt}};
    // The user's own choice, kept though refused.
    KeyCombo::save(KeyCombo(36, kCtrlAlt), *context().defaults(kToolId), "hotKey.maximize");
    tool().start();
    WindowsSettingsView page(tool());
    // The page is never shown in this test, so isVisible would be false for all its children.
    // isVisibleTo tells whether the section would appear along with the page, and isHidden whether
    // a label was hidden on its own.
    EXPECT_FALSE(page.permissionSection()->isVisibleTo(&page));
    EXPECT_FALSE(page.refusedLabel(WindowLayout::maximize)->isHidden());
    EXPECT_TRUE(page.refusedLabel(WindowLayout::leftHalf)->isHidden());

    // A shortcut recorded in the field is stored and registered; the refusal goes with it.
    const KeyCombo other(36, kCtrlAlt | platform::ModifierFlag::shift);
    // Emitting the signal takes the place of typing the keys. No recording was started, so the
    // other shortcuts stay registered and the new one is tried at once.
    emit page.shortcutField(WindowLayout::maximize)->comboChanged(other);
    EXPECT_EQ(tool().model().hotKey(WindowLayout::maximize), other);
    EXPECT_TRUE(page.refusedLabel(WindowLayout::maximize)->isHidden());

    // Setting the index goes through the same change signal as a choice by the user, so this
    // covers the path from picker to model. Index 2 stands for a gap of 8; reordering the choices
    // would break this line and the modifiers one below.
    page.gapPicker()->picker()->setCurrentIndex(2);
    EXPECT_EQ(tool().model().gap(), 8);
    // The gap is laid out in the screen's pixels, and named so.
    EXPECT_TRUE(page.gapPicker()->label()->detailLabel()->text().endsWith(", em pixels."));
    page.modifiersPicker()->picker()->setCurrentIndex(3);
    EXPECT_EQ(tool().model().dragModifiers(), DragModifiers::controlOptionCommand);

    EXPECT_TRUE(page.modifiersPicker()->isEnabled());
    // Changed on the model, not on the page: the page has to follow and disable the two controls
    // that mean nothing without dragging.
    tool().model().setDragEnabled(false);
    EXPECT_FALSE(page.modifiersPicker()->isEnabled());
    EXPECT_FALSE(page.resizeSwitch()->isEnabled());
}

TEST_F(WindowsViewsTest, RefusalsStayShownAfterAnotherShortcutIsRecorded) {
    using namespace platform::ModifierFlag;
    // Two taken keys with different outcomes. Maximize has a stored choice, so it stays refused
    // with an offer beside it; leftHalf is on its default, so start moves it to another key and
    // the page only explains the move.
    sim.hotKeys->ownedElsewhere = {{36, kCtrlAlt}, {123, kCtrlAlt}};
    KeyCombo::save(KeyCombo(36, kCtrlAlt), *context().defaults(kToolId), "hotKey.maximize");
    tool().start();
    WindowsSettingsView page(tool());
    EXPECT_FALSE(page.refusedLabel(WindowLayout::maximize)->isHidden());
    ASSERT_FALSE(page.offerButton(WindowLayout::maximize)->isHidden());
    EXPECT_EQ(page.offerButton(WindowLayout::maximize)->text(),
              "Usar " + KeyCombo(36, option | command).displayString());
    // The default the desktop held at the first start is named, with the key chosen instead.
    ASSERT_FALSE(page.replacedLabel(WindowLayout::leftHalf)->isHidden());
    EXPECT_TRUE(page.replacedLabel(WindowLayout::leftHalf)
                    ->text()
                    .contains(KeyCombo(123, option | command).displayString()));
    // The right arrow was free, so there is no replacement to explain.
    EXPECT_TRUE(page.replacedLabel(WindowLayout::rightHalf)->isHidden());

    // Recording another layout's key parks every key and switches them back on after.
    ShortcutField* center = page.shortcutField(WindowLayout::center);
    // While a field records, the shortcuts are released so that the pressed keys reach it. The new
    // key is stored in between, and stopRecording registers the whole set again, which is when the
    // refusal of maximize has to be found anew.
    center->startRecording();
    emit center->comboChanged(KeyCombo(8, control | shift));
    center->stopRecording();
    EXPECT_EQ(tool().model().hotKey(WindowLayout::center), KeyCombo(8, control | shift));
    EXPECT_FALSE(page.refusedLabel(WindowLayout::maximize)->isHidden()) << "still held elsewhere";

    // Recording a key that is held elsewhere marks it once the keys are back on.
    ShortcutField* restore = page.shortcutField(WindowLayout::restore);
    // Taken only now, after the page was built, so the refusal can come only from the registration
    // that follows the recording.
    sim.hotKeys->ownedElsewhere.insert({51, control | shift});
    restore->startRecording();
    emit restore->comboChanged(KeyCombo(51, control | shift));
    // The mark is checked after this call because during recording nothing is registered and a
    // clash cannot show yet.
    restore->stopRecording();
    EXPECT_FALSE(page.refusedLabel(WindowLayout::restore)->isHidden());

    // Taking the offer puts the layout on a working key.
    QTest::mouseClick(page.offerButton(WindowLayout::maximize), Qt::LeftButton);
    // Storing the key is not enough; the check on isInForce below proves that the grab succeeded
    // too.
    EXPECT_EQ(tool().model().hotKey(WindowLayout::maximize), KeyCombo(36, option | command));
    EXPECT_TRUE(page.refusedLabel(WindowLayout::maximize)->isHidden());
    EXPECT_TRUE(tool().hotKeys().isInForce(WindowsTool::hotKeyId(WindowLayout::maximize)));
}

TEST_F(WindowsViewsTest, TheKeyNamesWhoHoldsEachDefaultAndEachRefusal) {
    using namespace platform::ModifierFlag;
    // The desktop-switching tool takes GNOME's Ctrl+Alt+←/→ and Super+Alt+←/→ itself; the window
    // manager binds Ctrl+Alt+↑; another program holds Ctrl+Alt+↓ and the user's Ctrl+Shift+Return.
    const platform::Handle spaces = context().hotKeys().reserve(
        "spaces", {KeyCombo(123, kCtrlAlt), KeyCombo(124, kCtrlAlt), KeyCombo(123, option | command),
                   KeyCombo(124, option | command)});
    sim.hotKeys->ownedElsewhere = {{126, kCtrlAlt}, {125, kCtrlAlt}, {36, control | shift}};
    // ownedElsewhere makes a grab fail, and this list only says who holds the key. The up arrow is
    // in both and is put down to the window manager; the down arrow is only in the first, so its
    // holder is given as another program.
    sim.systemShortcuts->windowManagerKeys = {{126, kCtrlAlt}};
    KeyCombo::save(KeyCombo(36, control | shift), *context().defaults(kToolId), "hotKey.maximize");
    tool().start();
    EXPECT_EQ(tool().model().hotKey(WindowLayout::leftHalf), KeyCombo(123, control | command));
    WindowsSettingsView page(tool());
    const std::pair<WindowLayout, QString> replaced[] = {
        {WindowLayout::leftHalf, "Ctrl+Alt+← já é de outra ferramenta do Orbel; ficou Super+Ctrl+← no lugar."},
        {WindowLayout::topHalf, "Ctrl+Alt+↑ já é do gerenciador de janelas; ficou Super+Alt+↑ no lugar."},
        {WindowLayout::bottomHalf, "Ctrl+Alt+↓ já é de outro programa; ficou Super+Alt+↓ no lugar."},
    };
    // Whole texts are compared, so the holder, the lost default and the key used instead are
    // checked together for each layout.
    for (const auto& [layout, text] : replaced)
        EXPECT_EQ(page.replacedLabel(layout)->text(), text) << rawValue(layout).toStdString();
    EXPECT_EQ(page.refusedLabel(WindowLayout::maximize)->text(), "Esse atalho já é de outro programa.");
}

TEST_F(WindowsViewsTest, SettingsPageStartsTheMoverOnceAccessibilityIsGranted) {
    sim.permissions->setAccessibilityTrusted(false);
    tool().start();
    EXPECT_FALSE(tool().mover().isStarted());
    WindowsSettingsView page(tool());
    // The page has to be open for this: it is the one that notices the permission arriving while
    // the user is looking at it.
    page.show();
    EXPECT_TRUE(page.permissionSection()->isVisibleTo(&page));
    // Time passing without the permission must not start the mover. This also shows that the start
    // further down comes from the grant and not from the clock.
    sim.scheduler->advance(std::chrono::seconds(2));
    EXPECT_FALSE(tool().mover().isStarted());
    sim.permissions->setAccessibilityTrusted(true);
    // No click or restart follows the grant: within two simulated seconds the page picks it up,
    // starts the mover and hides its permission section.
    sim.scheduler->advance(std::chrono::seconds(2));
    EXPECT_TRUE(tool().mover().isStarted());
    EXPECT_FALSE(page.permissionSection()->isVisibleTo(&page));
}
