/*
 * Builds the tool's part of the application menu and triggers its entries against the simulated
 * platform. A test sets shortcuts or permissions, has the menu built from that state, then
 * triggers an action and looks at the log, the settings, the store or the simulated dialogs.
 * Captures and the toggle of the varal are given simulated time to take effect, while clearing and
 * opening an image are expected at once.
 */
#include "OrbelCore/ActionMenuItem.h"
#include "Platform/KeyCodes.h"
#include "Platform/Sim/SimPlatform.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QMenu>

namespace orbel::vistrel {
namespace {

using platform::ModifierFlag::control;
using platform::ModifierFlag::option;
using platform::ModifierFlag::shift;

// A running tool with screen capture allowed, so that the first menu entry is a capture and not
// the request for permission.
class VistrelMenuTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setScreenCaptureAllowed(true);
        tool = std::make_unique<VistrelTool>(context());
        tool->start();
    }
    void TearDown() override {
        tool.reset();
        SimTest::TearDown();
    }

    AppSettings& settings() { return context().model<AppSettings>(); }
    // Counts log lines that contain the text, since a capture request leaves its trace there.
    int captureRequests(const QString& action) const {
        return int(sim.log->lines.filter("Vistrel: captura pedida: " + action).size());
    }
    // The fixture owns the menu, and each call replaces the one before. Actions and submenus from
    // an earlier call are gone by then and must be fetched again.
    QList<QAction*> items() {
        menu = std::make_unique<QMenu>();
        tool->appendMenuItems(menu.get());
        return menu->actions();
    }
    // Takes the first entry that has a submenu, whatever its title, because the title changes with
    // the number of captures. Null if there is none.
    static QMenu* varalMenu(const QList<QAction*>& items) {
        for (QAction* item : items)
            if (item->menu())
                return item->menu();
        return nullptr;
    }
    void addCapture() {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        tool->varalStrip()->store().add(
            std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal")));
    }

    std::unique_ptr<VistrelTool> tool;
    std::unique_ptr<QMenu> menu;
};

TEST_F(VistrelMenuTest, TheCapturesComeInTheMenuOrderWithTheirShortcuts) {
    // Mouse buttons count from zero here but from one in the title: Mouse{3} is shown as "Botão 4
    // do mouse".
    settings().setShortcut(Shortcut{Shortcut::Mouse{3}, option}, CaptureAction::text);
    // A key no menu shows, such as Print after GNOME's keys were taken over, is named in the title.
    settings().setShortcut(Shortcut{Shortcut::Key{platform::KeyCode::printScreen}, 0}, CaptureAction::area);
    // An empty key with no modifiers stands for an entry whose shortcut is in its title or that
    // has none; an empty action stands for an entry that carries no data.
    struct Row {
        QString title;
        QString key;
        platform::ModifierFlags modifiers;
        QString action;
    };
    const std::vector<Row> expected{
        {"Capturar área  (Print)", "", 0, "area"},
        {"Capturar janela", "5", control | shift, "window"},
        {"Capturar elemento", "6", control | shift, "element"},
        {"Capturar tela inteira", "3", control | shift, "screen"},
        {"Copiar texto da tela (OCR)  (Alt+Botão 4 do mouse)", "", 0, "text"},
        {"Gravar área (vídeo ou GIF)", "7", control | shift, "record"},
        {"Varal vazio", "", 0, ""},
        {"Abrir imagem no editor…", "", 0, ""},
    };
    const auto actions = items();
    ASSERT_EQ(actions.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QAction* item = actions[qsizetype(i)];
        EXPECT_EQ(item->text(), expected[i].title) << i;
        EXPECT_EQ(item->data().toString(), expected[i].action) << i;
        // Key and modifiers exist just on this menu item type. For a plain QAction the title and
        // the data are still compared.
        if (const auto* entry = qobject_cast<ActionMenuItem*>(item)) {
            EXPECT_EQ(entry->keyEquivalent(), expected[i].key) << i;
            EXPECT_EQ(entry->keyEquivalentModifiers(), expected[i].modifiers) << i;
        }
    }
}

TEST_F(VistrelMenuTest, ACaptureStartsOnlyOnceTheMenuHasHadTimeToClose) {
    items()[0]->trigger();
    // After 140 ms nothing has been asked for, and after 140 + 20 = 160 ms the request is there,
    // so the delay may lie anywhere between the two without failing the test.
    sim.scheduler->advance(std::chrono::milliseconds(140));
    EXPECT_EQ(captureRequests("area"), 0);
    sim.scheduler->advance(std::chrono::milliseconds(20));
    EXPECT_EQ(captureRequests("area"), 1);
}

TEST_F(VistrelMenuTest, TheMissingScreenPermissionIsTheFirstItemAndLeadsToItsSettings) {
    // The permission is taken away after the tool has started, which shows that the menu reads it
    // when it is built. The extra entry moves the captures down by one.
    sim.permissions->setScreenCaptureAllowed(false);
    const auto actions = items();
    EXPECT_EQ(actions[0]->text(), "⚠︎ Permitir Gravação de Tela…");
    EXPECT_EQ(actions[0]->toolTip(), "Sem essa permissão, o Orbel não consegue capturar a tela.");
    EXPECT_EQ(actions[1]->text(), "Capturar área");
    actions[0]->trigger();
    EXPECT_EQ(sim.permissions->screenCaptureRequests, 1);
    EXPECT_EQ(sim.permissions->openedPanes.size(), 1);
}

TEST_F(VistrelMenuTest, TheVaralSubmenuCountsTogglesAndClears) {
    QMenu* varal = varalMenu(items());
    ASSERT_TRUE(varal);
    // An empty varal still has its submenu, with the clear entry disabled.
    ASSERT_EQ(varal->actions().size(), 2);
    EXPECT_EQ(varal->actions()[0]->text(), "Ocultar o varal");
    EXPECT_EQ(varal->actions()[1]->text(), "Limpar o varal");
    EXPECT_FALSE(varal->actions()[1]->isEnabled());

    for (int i = 0; i < 3; ++i)
        addCapture();
    // The menu is built again because the count in the title and the enabled state belong to the
    // moment of building.
    auto actions = items();
    varal = varalMenu(actions);
    EXPECT_EQ(varal->title(), "Varal (3)");
    EXPECT_TRUE(varal->actions()[1]->isEnabled());
    varal->actions()[0]->trigger();
    // 200 ms is past the delay that menu actions wait for, so the setting has changed by the next
    // line.
    sim.scheduler->advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(settings().values().varalHidden);
    EXPECT_EQ(varalMenu(items())->actions()[0]->text(), "Mostrar o varal");

    varalMenu(items())->actions()[1]->trigger();
    EXPECT_TRUE(tool->varalStrip()->store().items().isEmpty()) << "clearing acts at once";
}

TEST_F(VistrelMenuTest, OpeningAnImageAsksForAFileAtOnce) {
    // No time is advanced before the check, so a delayed dialog would fail here.
    items().last()->trigger();
    EXPECT_EQ(sim.dialogs->openRequests.size(), 1u);
}

} // namespace
} // namespace orbel::vistrel
