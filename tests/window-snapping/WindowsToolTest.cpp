/*
 * Runs the tool through start, settings changes and stop, and checks what it holds on the
 * simulated desktop: shortcut grabs, mouse button grabs for dragging, and menu items. Stored
 * shortcuts and keys owned by other programs are set up before start, because registration happens
 * there. A default that is taken is moved to a free combination, while a key the user chose is
 * kept and marked as refused. Simulated input is delivered through the scheduler, so a test drains
 * it before looking at window frames.
 */
#include "WindowsToolFixture.h"

#include "OrbelCore/HotKeyCenter.h"
#include "Platform/Preferences.h"
#include "window-snapping/WindowsInfo.h"

#include <QMenu>

using namespace orbel;
using namespace orbel::windows;
using orbel::windows::test::WindowsToolTest;

namespace {

// Being a set, this ignores order and folds duplicates. Tests that must notice a key grabbed twice
// count grabs() directly.
std::set<std::pair<std::uint16_t, platform::ModifierFlags>> grabbed(platform::sim::SimHotKeys& hotKeys) {
    std::set<std::pair<std::uint16_t, platform::ModifierFlags>> result;
    for (const auto& grab : hotKeys.grabs())
        result.insert({grab.keyCode, grab.modifiers});
    return result;
}

} // namespace

TEST_F(WindowsToolTest, FirstStartRegistersEveryDefaultShortcutAndCtrlAltLeftSnaps) {
    tool().start();
    std::set<std::pair<std::uint16_t, platform::ModifierFlags>> expected;
    for (WindowLayout layout : allCases<WindowLayout>()) {
        const KeyCombo combo = *WindowsModel::defaultHotKey(layout);
        expected.insert({combo.keyCode, combo.modifierFlags()});
        EXPECT_TRUE(tool().hotKeys().isInForce(WindowsTool::hotKeyId(layout)));
    }
    EXPECT_EQ(grabbed(*sim.hotKeys), expected);
    // Two defaults on the same combination would fold into one entry and make this less than 18.
    EXPECT_EQ(expected.size(), 18u);

    const auto id = focusedWindow(QRectF(100, 100, 500, 400));
    // The press only queues work; without the drain the window would still have its old frame.
    sim.hotKeys->press(123, kCtrlAlt);
    sim.scheduler->drain();
    EXPECT_EQ(frameOf(id), QRectF(0, 25, 720, 875));
}

TEST_F(WindowsToolTest, ARefusedShortcutIsNotedAndTheOthersStay) {
    sim.hotKeys->ownedElsewhere = {{123, kCtrlAlt}};
    // A stored "none" means this layout asks for no key at all, which separates it from a refusal:
    // it must not show up among the failed ones.
    context().defaults(kToolId)->set("hotKey.center", QString("none"));
    // Chosen by the user: kept, and noted as refused.
    KeyCombo::save(KeyCombo(123, kCtrlAlt), *context().defaults(kToolId), "hotKey.leftHalf");
    tool().start();
    EXPECT_EQ(tool().model().failedHotKeys(), std::set{WindowLayout::leftHalf});
    // A free combination is offered for it, and nothing is left grabbed by the trial.
    EXPECT_EQ(tool().model().offeredHotKeys().at(WindowLayout::leftHalf),
              KeyCombo(123, platform::ModifierFlag::option | platform::ModifierFlag::command));
    // 18 layouts, less the cleared center and the refused leftHalf, leaves 16. A trial grab that
    // was not released would make it 17.
    EXPECT_EQ(sim.hotKeys->grabs().size(), 16u);
    EXPECT_FALSE(tool().hotKeys().isInForce("windows.center"));

    // Registering again after the other program let go clears the note.
    sim.hotKeys->ownedElsewhere.clear();
    // Stopping releases the keys but keeps the note of the refusal; only the next registration can
    // tell whether the key is free. After it, 17 are held, since center still has none.
    tool().stop();
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    EXPECT_EQ(tool().model().failedHotKeys(), std::set{WindowLayout::leftHalf});
    tool().start();
    EXPECT_TRUE(tool().model().failedHotKeys().empty());
    EXPECT_EQ(sim.hotKeys->grabs().size(), 17u);
}

TEST_F(WindowsToolTest, AFirstStartPutsEveryDefaultTheDesktopHoldsOnAFreeCombination) {
    using namespace platform::ModifierFlag;
    // openbox's defaults hold Ctrl+Alt+arrows; this desktop also holds Super+Alt+←.
    sim.hotKeys->ownedElsewhere = {
        {123, kCtrlAlt}, {124, kCtrlAlt}, {125, kCtrlAlt}, {126, kCtrlAlt}, {123, option | command}};
    tool().start();
    EXPECT_TRUE(tool().model().failedHotKeys().empty());
    const std::pair<WindowLayout, KeyCombo> chosen[] = {
        {WindowLayout::leftHalf, KeyCombo(123, control | command)},
        {WindowLayout::rightHalf, KeyCombo(124, option | command)},
        {WindowLayout::bottomHalf, KeyCombo(125, option | command)},
        {WindowLayout::topHalf, KeyCombo(126, option | command)},
    };
    for (const auto& [layout, combo] : chosen) {
        SCOPED_TRACE(rawValue(layout).toStdString());
        EXPECT_EQ(tool().model().hotKey(layout), combo);
        EXPECT_TRUE(tool().hotKeys().isInForce(WindowsTool::hotKeyId(layout)));
        EXPECT_EQ(tool().model().replacedDefault(layout), WindowsModel::defaultHotKey(layout));
        EXPECT_TRUE(tool().model().hasStoredHotKey(layout)) << "chosen once, kept from then on";
    }
    EXPECT_EQ(tool().model().hotKey(WindowLayout::maximize),
              WindowsModel::defaultHotKey(WindowLayout::maximize));
    // Its default was free, so nothing is written: only replacements go into the suite, and an
    // untouched layout keeps following the default.
    EXPECT_FALSE(tool().model().hasStoredHotKey(WindowLayout::maximize));
    const auto id = focusedWindow(QRectF(100, 100, 500, 400));
    sim.hotKeys->press(124, option | command);
    sim.scheduler->drain();
    EXPECT_EQ(frameOf(id), QRectF(720, 25, 720, 875));

    // The next start reads them back; a key the user records drops the note.
    tool().stop();
    // Drops the tool so the next tool() call builds a new one. The change below is made through
    // the context's model while no tool exists, so it has to reach the new tool from there.
    m_tool.reset();
    context()
        .model<WindowsModel>()
        .binding(WindowLayout::topHalf)
        .set(KeyCombo(126, control | shift | option));
    tool().start();
    EXPECT_EQ(tool().model().hotKey(WindowLayout::rightHalf), KeyCombo(124, option | command));
    EXPECT_EQ(tool().model().replacedDefault(WindowLayout::topHalf), std::nullopt);
}

TEST_F(WindowsToolTest, ClearingOneShortcutReleasesOnlyThatOne) {
    tool().start();
    // Clearing while the tool runs takes effect at once: 18 grabs become 17, with no stop and
    // start in between.
    tool().model().binding(WindowLayout::maximize).set(std::nullopt);
    EXPECT_EQ(context().defaults(kToolId)->string("hotKey.maximize"), QString("none"));
    const auto keys = grabbed(*sim.hotKeys);
    EXPECT_EQ(keys.size(), 17u);
    EXPECT_FALSE(keys.contains({36, kCtrlAlt}));
    EXPECT_TRUE(keys.contains({123, kCtrlAlt}));

    // The length of the grab history, not the set of held keys, is compared. Releasing and
    // grabbing everything again would leave the same set but a longer history.
    const std::size_t changes = sim.hotKeys->changes.size();
    tool().model().setGap(8);
    EXPECT_EQ(sim.hotKeys->changes.size(), changes);
}

TEST_F(WindowsToolTest, TheMoverFollowsTheDragSettingsAndThePermission) {
    tool().start();
    EXPECT_TRUE(tool().mover().isStarted());
    // One button moves and the other resizes. Each is grabbed with the drag modifiers, so changing
    // either setting must redo the grabs.
    EXPECT_EQ(sim.inputMonitors->dragGrabbedButtons().size(), 2u);

    tool().model().setResizeWithRightButton(false);
    EXPECT_EQ(sim.inputMonitors->dragGrabbedButtons().size(), 1u);

    tool().model().setDragModifiers(DragModifiers::controlOptionCommand);
    const platform::ModifierFlags all = kCtrlAlt | platform::ModifierFlag::command;
    // Exactly one entry: the grab with the old modifiers has to be gone, or Ctrl+Alt drags would
    // still be taken from applications.
    EXPECT_EQ(sim.inputMonitors->dragGrabbedButtons(),
              (std::vector<platform::InputMonitors::ButtonCombo>{{0, all}}));
    // A Ctrl+Alt drag no longer moves windows.
    const auto id = sim.windows->addWindow(kPid, QRectF(100, 100, 300, 300));
    // The press at (200, 200) lies inside the window, so a grab that was still active would have
    // moved it by 60 points each way.
    sim.inputMonitors->pressButton(0, kCtrlAlt, QPointF(200, 200));
    sim.inputMonitors->releaseButton(0, QPointF(260, 260));
    sim.scheduler->drain();
    EXPECT_EQ(frameOf(id), QRectF(100, 100, 300, 300));

    tool().model().setDragEnabled(false);
    EXPECT_FALSE(tool().mover().isStarted());
    sim.permissions->setAccessibilityTrusted(false);
    // Switching dragging on is not enough; the permission is checked too, and without it the mover
    // stays off.
    tool().model().setDragEnabled(true);
    EXPECT_FALSE(tool().mover().isStarted());

    sim.permissions->setAccessibilityTrusted(true);
    tool().stop();
    EXPECT_FALSE(tool().mover().isStarted());
    EXPECT_TRUE(sim.inputMonitors->dragGrabbedButtons().empty());
}

TEST_F(WindowsToolTest, StartAndStopAreIdempotent) {
    tool().start();
    // A second start that registered again would show here as more than 18 grabs.
    tool().start();
    EXPECT_EQ(sim.hotKeys->grabs().size(), 18u);
    tool().stop();
    tool().stop();
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    // While stopped a shortcut change only reaches the model and the suite.
    tool().model().binding(WindowLayout::center).set(KeyCombo(8, kCtrlAlt | platform::ModifierFlag::shift));
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
}

TEST_F(WindowsToolTest, TheSubmenuListsEveryLayoutInGroupsAndActsOnTheAppInFrontWhenBuilt) {
    context().defaults(kToolId)->set("hotKey.topRight", QString("none"));
    tool().start();
    const auto editor = focusedWindow(QRectF(100, 100, 500, 400), 77);
    // The menu takes its target from the application in front at the time it is built, so the
    // editor is in front and listed as running before appendMenuItems.
    sim.workspace->running.push_back({"org.gnome.TextEditor", 77, "Editor de texto"});

    QMenu menu;
    tool().appendMenuItems(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* head = menu.actions().front();
    EXPECT_EQ(head->text(), "Encaixar janela");
    ASSERT_NE(head->menu(), nullptr);
    QStringList titles;
    QList<QAction*> items;
    for (QAction* action : head->menu()->actions()) {
        titles << (action->isSeparator() ? "|" : action->text());
        // Separators are left out, so an index into items counts layouts only: 0 is the left half
        // and 12 is the top right corner, whose shortcut was cleared above.
        if (!action->isSeparator())
            items << action;
    }
    EXPECT_EQ(titles.join(","),
              "Metade esquerda,Metade direita,Metade de cima,Metade de baixo,|,Tela toda,Centro,|,"
              "Primeiro terço,Terço do meio,Último terço,Dois terços à esquerda,Dois terços à direita,|,"
              "Canto de cima à esquerda,Canto de cima à direita,Canto de baixo à esquerda,"
              "Canto de baixo à direita,|,Tamanho de antes,Próxima tela,Tela anterior");
    EXPECT_EQ(items[0]->toolTip(), KeyCombo(123, kCtrlAlt).displayString());
    // No shortcut, no tooltip (Qt falls back to the item's text).
    EXPECT_EQ(items[12]->toolTip(), items[12]->text());

    // Another application comes to the front before the item is chosen.
    const auto other = focusedWindow(QRectF(100, 100, 500, 400), 88);
    // A menu that looked up the front application on click would snap process 88 instead of 77.
    items[0]->trigger();
    EXPECT_EQ(frameOf(editor), QRectF(0, 25, 720, 875));
    EXPECT_EQ(frameOf(other), QRectF(100, 100, 500, 400));
}
