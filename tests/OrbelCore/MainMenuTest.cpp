/*
 * Checks the menu bar's contents, the routing of its actions and the hide command. A sent action
 * is offered to the focused widget and on up to the window around it until one answers; settings
 * and hiding are handled without such a view. The fixture installs the menu with a callback that
 * counts settings requests, and window state is read back from the simulated window registry.
 */
#include "OrbelCore/MainMenu.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace orbel {
namespace {

// A view that answers saving, the way the screenshot editor will.
class SavingView : public QWidget, public MenuActionResponder {
public:
    bool canPerform(MenuAction action) const override { return action == MenuAction::saveToFolder; }
    void perform(MenuAction action) override { performed.push_back(action); }
    std::vector<MenuAction> performed;
};

class MainMenuTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The base fixture is set up first, since the context used here comes from it.
        context().mainMenu().install([this] { ++settingsOpened; });
    }
    int settingsOpened = 0;
};

TEST_F(MainMenuTest, FiveMenusWithTheirItemsAndKeys) {
    const QList<QMenu*> menus = context().mainMenu().menus();
    // Stops the test here on a wrong count, because menus[1] is indexed below.
    ASSERT_EQ(menus.size(), 5);
    QStringList titles;
    for (QMenu* menu : menus)
        titles << menu->title();
    EXPECT_EQ(titles, (QStringList{"Tavrin Orbel", "Arquivo", "Editar", "Visualizar", "Janela"}));
    const QList<QAction*> file = menus[1]->actions();
    EXPECT_EQ(file[0]->text(), "Salvar na pasta");
    EXPECT_EQ(file[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(file[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_TRUE(file[2]->isSeparator());
}

TEST_F(MainMenuTest, ActionsGoToTheFirstResponderThatAnswers) {
    SavingView window;
    auto* field = new QLineEdit("texto", &window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(field);
    window.show();
    window.activateWindow();
    field->setFocus();
    QApplication::setActiveWindow(&window);
    // Routing starts from the focused widget, so without focus the expectations below would fail
    // for reasons outside the menu.
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "no focus on this platform";

    EXPECT_TRUE(context().mainMenu().send(MenuAction::saveToFolder));
    EXPECT_EQ(window.performed, std::vector<MenuAction>{MenuAction::saveToFolder});
    EXPECT_FALSE(context().mainMenu().canSend(MenuAction::zoomIn));
    // The view refuses selectAll, yet the action succeeds because the line edit holding the focus
    // selects its text.
    EXPECT_TRUE(context().mainMenu().send(MenuAction::selectAll));
    EXPECT_EQ(field->selectedText(), "texto");
    EXPECT_TRUE(context().mainMenu().send(MenuAction::openSettings));
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(MainMenuTest, HideOrdersOutOnlyTheRegularWindows) {
    using platform::OwnWindow;
    using platform::WindowKind;
    QWidget settings, panel, trayIcon, floating;
    struct Case {
        const char* label;
        QWidget* widget;
        OwnWindow state;
        bool hides;
    };
    // Each window that stays differs from the regular one in its fields: the panel in kind and in
    // the value 101, the tray's window in the first flag, the floating one in the value 3.
    const Case cases[] = {
        {"regular window", &settings, OwnWindow{&settings, WindowKind::window, true, 0, true, false}, true},
        {"panel", &panel, OwnWindow{&panel, WindowKind::panel, false, 101, true, false}, false},
        // The frameless window a tray has the status icon drawn in.
        {"status icon's window", &trayIcon, OwnWindow{&trayIcon, WindowKind::window, false, 0, true, false},
         false},
        {"floating window", &floating, OwnWindow{&floating, WindowKind::window, true, 3, true, false}, false},
    };
    for (const Case& c : cases)
        sim.ownWindows->add(c.widget, c.state);
    EXPECT_TRUE(context().mainMenu().send(MenuAction::hide));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(sim.ownWindows->record(c.widget)->visible, !c.hides);
    }
}

} // namespace
} // namespace orbel
