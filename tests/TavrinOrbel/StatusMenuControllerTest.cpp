/*
 * Exercises the status item: its icon and tip, the menu it builds, and how a click is turned into
 * a panel or a menu. build() wires a registry and a controller over the given fakes and picks up
 * the status item that results; the tests then click that item and read back the menu texts, the
 * panel's visibility and the highlight. Tools are not started by build(), so a test starts those
 * that should count as running.
 */
#include "TavrinOrbel/StatusMenuController.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "tests/support/FakeTool.h"
#include "tests/support/SimTest.h"

#include "OrbelCore/SystemPermission.h"
#include "Platform/ModifierFlags.h"

namespace orbel {
namespace {

using test::FakeTool;
using Button = platform::StatusClick::Button;

class StatusMenuControllerTest : public test::SimTest {
protected:
    void build(std::vector<std::shared_ptr<FakeTool>> tools) {
        // The registry takes the base type, and a vector of fakes does not convert to one
        // implicitly, so the pointers are copied over. The test keeps sharing ownership of its
        // fakes.
        std::vector<std::shared_ptr<ToolModule>> modules(tools.begin(), tools.end());
        registry = std::make_unique<ToolRegistry>(context().standardDefaults(), modules);
        controller = std::make_unique<StatusMenuController>(context().panelState(), *registry);
        // The newest item is the one the controller has just added. The pointer does not own it.
        item = sim.statusItems->items().back();
    }
    void TearDown() override {
        // The controller was built from a reference to the registry, so it has to go first.
        controller.reset();
        registry.reset();
        SimTest::TearDown();
    }
    QStringList openMenu() {
        // A right click leads to the menu whatever the panel's state, and the simulated item keeps
        // the texts it listed.
        item->click(Button::right);
        return item->lastMenu;
    }

    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<StatusMenuController> controller;
    platform::sim::SimStatusItem* item = nullptr;
};

TEST_F(StatusMenuControllerTest, TheItemShowsTheMarkWithTheProductName) {
    build({});
    EXPECT_EQ(item->toolTip, "Tavrin Orbel");
    EXPECT_FALSE(item->icon.isNull());
}

TEST_F(StatusMenuControllerTest, TheMenuListsRunningToolsWithItemsThenPermissionsSettingsAndQuit) {
    auto withItems = std::make_shared<FakeTool>("vistrel");
    withItems->menuItems = {"Capturar área"};
    auto silent = std::make_shared<FakeTool>("halvex");
    auto notRunning = std::make_shared<FakeTool>("awake");
    notRunning->menuItems = {"Manter acordado"};
    // Each fake covers one case: running with items, running without items, and having items but
    // not running. Only the first may add a section to the menu.
    build({withItems, silent, notRunning});
    withItems->start();
    silent->start();

    sim.permissions->setAccessibilityTrusted(false);
    sim.permissions->setScreenCaptureAllowed(false);
    EXPECT_EQ(openMenu(),
              (QStringList{"[Ferramenta vistrel]", "Capturar área", "---", "⚠︎ Permissões pendentes…",
                           "Ajustes do Tavrin Orbel…", "Sair do Tavrin Orbel"}));
    // Index 3 follows the tool's heading, its item and the separator. The tip names the missing
    // permissions, accessibility before screen recording.
    const QAction* pending = controller->menu().actions().at(3);
    EXPECT_EQ(pending->toolTip(), SystemPermission(SystemPermission::Kind::accessibility).title() + ", " +
                                      SystemPermission(SystemPermission::Kind::screenRecording).title());

    sim.permissions->setAccessibilityTrusted(true);
    sim.permissions->setScreenCaptureAllowed(true);
    // The awake tool was never started, so switching these two off leaves none running and the
    // placeholder heading takes over. With both permissions granted, the pending entry must vanish
    // as well.
    registry->setEnabled("vistrel", false);
    registry->setEnabled("halvex", false);
    EXPECT_EQ(openMenu(), (QStringList{"[Nenhuma ferramenta ligada]", "Ajustes do Tavrin Orbel…",
                                       "Sair do Tavrin Orbel"}));
}

TEST_F(StatusMenuControllerTest, SettingsAndQuitItemsDoWhatTheySay) {
    build({});
    std::vector<std::optional<QString>> opened;
    controller->onOpenSettings = [&](const std::optional<QString>& id) { opened.push_back(id); };
    // The actions are triggered from inside the open menu, as a user's choice would be. The texts
    // are matched by their first word only.
    item->whileMenuOpen = [](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith("Ajustes") || action->text().startsWith("Sair"))
                action->trigger();
        }
    };
    openMenu();
    ASSERT_EQ(opened.size(), 1u);
    // The general entry names no tool, so the callback receives an empty optional rather than an
    // empty id.
    EXPECT_EQ(opened[0], std::nullopt);
    EXPECT_EQ(sim.application->terminations, 1);
    const QList<QAction*> actions = controller->menu().actions();
    // Settings and Quit are the last two actions, so counting from the end finds them whatever
    // tools are listed above.
    EXPECT_EQ(actions.at(actions.size() - 2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(actions.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(StatusMenuControllerTest, ClicksChooseBetweenPanelAndMenu) {
    auto tool = std::make_shared<FakeTool>("awake");
    build({tool});
    tool->start();
    struct Case {
        const char* label;
        Button button;
        platform::ModifierFlags modifiers;
        bool opensMenu;
    };
    // Only control and option turn a left click into a menu click; shift is there to show that not
    // just any modifier does.
    const Case cases[] = {
        {"plain left click", Button::left, 0, false},
        {"right click", Button::right, 0, true},
        {"control click", Button::left, platform::ModifierFlag::control, true},
        {"option click", Button::left, platform::ModifierFlag::option, true},
        {"shift click", Button::left, platform::ModifierFlag::shift, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Closing first gives each case the same start, since a plain click on an open panel would
        // close it. The menu counter keeps running, hence the difference below. The last case
        // leaves the panel open, and the clicks after the loop rely on that.
        controller->panel().close();
        const int menus = item->menusShown;
        item->click(c.button, c.modifiers);
        EXPECT_EQ(item->menusShown - menus, c.opensMenu ? 1 : 0);
        EXPECT_EQ(controller->panel().isVisible(), !c.opensMenu);
        EXPECT_EQ(item->highlighted, !c.opensMenu);
    }
    // A second plain click closes the open panel; a right click with the panel open closes it first.
    item->click(Button::left);
    EXPECT_FALSE(controller->panel().isVisible());
    // Reopens the panel so that the right click meets it open. The final left click then proves
    // that the menu did not leave the panel stuck.
    item->click(Button::left);
    item->click(Button::right);
    EXPECT_FALSE(controller->panel().isVisible());
    item->click(Button::left);
    EXPECT_TRUE(controller->panel().isVisible());
}

TEST_F(StatusMenuControllerTest, ClickingTheIconOfAnOpenPanelClosesIt) {
    build({});
    QWidget trayWindow;
    item->itemWindow = &trayWindow;
    // A desktop delivers the press to the icon's window before the icon reports its click.
    auto clickIcon = [&] {
        // The order matters. If the press on the icon's window closed the panel as an outside
        // press, the click after it would find the panel closed and open it again, and the second
        // round would fail. Draining in between lets work queued by the press run before the
        // click.
        sim.inputMonitors->pressMouse(0, &trayWindow);
        sim.scheduler->drain();
        item->click(Button::left);
    };
    // Two full rounds show that no state is left over from the first open and close.
    for (bool opens : {true, false, true, false}) {
        clickIcon();
        EXPECT_EQ(controller->panel().isVisible(), opens);
    }
}

} // namespace
} // namespace orbel
