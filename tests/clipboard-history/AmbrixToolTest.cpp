#include "clipboard-history/AmbrixTool.h"
#include "OrbelCore/ApplicationIcon.h"
#include "OrbelCore/SettingsHeader.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/ClipboardSettingsPage.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PasteService.h"
#include "tests/support/SimTest.h"

#include <QMenu>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;
using platform::PasteboardItem;

// Stands in for the history panel's views, counting what the tool asks of it.
class RecordingPanel : public HistoryPanel {
public:
    void show() override {
        ++shows;
        visible = true;
    }
    // Closing a hidden panel is not counted, so closes holds the number of times a visible panel
    // went away, while shows counts each call.
    void close() override {
        if (visible)
            ++closes;
        visible = false;
    }
    bool isVisible() const override { return visible; }
    int shows = 0;
    int closes = 0;
    bool visible = false;
};

class AmbrixToolTest : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        sim.permissions->setAccessibilityTrusted(true);
        makeTool();
    }
    void TearDown() override {
        // The tool works on the simulation that the base class owns, so it has to go first.
        tool.reset();
        test::SimTest::TearDown();
    }
    void makeTool() {
        tool = std::make_unique<AmbrixTool>(context(), [this](HistoryStore&, AppSettings&, PasteService&) {
            auto made = std::make_unique<RecordingPanel>();
            panel = made.get();
            return made;
        });
    }
    // 350 ms is the polling interval the first test checks, so one advance reaches the next poll,
    // and drain then runs the work still queued.
    void copy(const QString& text) {
        sim.pasteboard->copyText(text);
        sim.scheduler->advance(350ms);
        sim.scheduler->drain();
    }
    // Key code 9 with Shift and Command is the combination the tool registers when no other has
    // been set.
    void pressShortcut() {
        sim.hotKeys->press(9, platform::ModifierFlag::shift | platform::ModifierFlag::command);
        sim.scheduler->drain();
    }
    static QStringList titles(const QMenu& menu) {
        QStringList result;
        for (QAction* action : menu.actions())
            result << action->text();
        return result;
    }

    std::unique_ptr<AmbrixTool> tool;
    // Set when the tool calls the factory in makeTool, and null before that. The tool owns the
    // panel, so this pointer must not be used after tool.reset().
    RecordingPanel* panel = nullptr;
};

TEST_F(AmbrixToolTest, StartPollsAndRegistersStopReleasesBothAndARestartReusesEverything) {
    tool->start();
    // A second start must change nothing: still one repeating timer and one key grab.
    tool->start();
    EXPECT_TRUE(tool->isRunning());
    EXPECT_EQ(sim.scheduler->repeatingIntervals(), std::vector<double>{0.35});
    ASSERT_EQ(sim.hotKeys->grabs().size(), 1u);
    EXPECT_EQ(sim.hotKeys->grabs()[0].keyCode, 9);
    ClipboardMonitor* monitor = tool->monitor();
    PasteService* paste = tool->pasteService();

    tool->stop();
    tool->stop();
    EXPECT_FALSE(tool->isRunning());
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    // Lands on the pasteboard while nothing polls. The single entry at the end shows that the
    // restart passed it over.
    copy("while stopped");

    tool->start();
    EXPECT_EQ(tool->monitor(), monitor);
    EXPECT_EQ(tool->pasteService(), paste);
    EXPECT_EQ(sim.hotKeys->grabs().size(), 1u);
    copy("recorded");
    ASSERT_EQ(tool->store().items().size(), 1);
    EXPECT_EQ(tool->store().items()[0].text, "recorded");
}

// Copied while the program was not running: the first start records it, a later one does not.
TEST_F(AmbrixToolTest, TheFirstStartRecordsWhatTheClipboardHolds) {
    sim.pasteboard->copyText("before the launch");
    tool->start();
    // The clock is not advanced, so the entry does not wait for the first polling interval.
    sim.scheduler->drain();
    ASSERT_EQ(tool->store().items().size(), 1);
    EXPECT_EQ(tool->store().items()[0].text, "before the launch");
    tool->stop();
    sim.pasteboard->copyText("while stopped");
    tool->start();
    sim.scheduler->drain();
    EXPECT_EQ(tool->store().items().size(), 1);
}

TEST_F(AmbrixToolTest, TheShortcutTogglesThePanelOnlyWhileRunning) {
    tool->start();
    pressShortcut();
    EXPECT_TRUE(panel->visible);
    pressShortcut();
    EXPECT_FALSE(panel->visible);
    // Opens the panel again so that stop has something to close. The first and third presses make
    // the two shows; the press after stop adds none.
    pressShortcut();
    tool->stop();
    EXPECT_FALSE(panel->visible) << "stopping closes the panel";
    pressShortcut();
    EXPECT_EQ(panel->shows, 2);
}

TEST_F(AmbrixToolTest, ARefusedShortcutIsRecordedAndTriedAgain) {
    // With the combination held by another program the grab is refused, and the settings carry
    // that result. Once it is free, the call to replacedAppDidQuit leads to a new attempt.
    sim.hotKeys->ownedElsewhere.insert({9, platform::ModifierFlag::shift | platform::ModifierFlag::command});
    tool->start();
    EXPECT_FALSE(tool->settings().hotKeyRegistered());
    sim.hotKeys->ownedElsewhere.clear();
    tool->replacedAppDidQuit();
    EXPECT_TRUE(tool->settings().hotKeyRegistered());

    tool->stop();
    // The new combination is only saved here; the next start is what grabs key 11.
    tool->settings().setHotKey(KeyCombo(11, platform::ModifierFlag::control));
    EXPECT_TRUE(sim.hotKeys->grabs().empty()) << "not registered while stopped";
    tool->start();
    ASSERT_EQ(sim.hotKeys->grabs().size(), 1u);
    EXPECT_EQ(sim.hotKeys->grabs()[0].keyCode, 11);
}

TEST_F(AmbrixToolTest, ChangingTheLimitTrimsAtOnceEvenWhileStopped) {
    tool->start();
    for (const char* text : {"a", "b", "c"})
        copy(text);
    tool->stop();
    // The oldest entries go first: of a, b and c, only c fits a limit of 1.
    tool->settings().setMaxItems(1);
    ASSERT_EQ(tool->store().items().size(), 1);
    EXPECT_EQ(tool->store().items()[0].text, "c");
}

TEST_F(AmbrixToolTest, TheWelcomeShowsOnTheFirstStartOfAnInstallationOnly) {
    EXPECT_FALSE(tool->showsWelcome());
    tool->start();
    EXPECT_TRUE(tool->showsWelcome());
    // The flag is already saved while the welcome is still showing, so the next launch finds it
    // even if nobody dismissed the welcome.
    EXPECT_TRUE(context().defaults("ambrix")->boolValue("hasCompletedOnboarding"));
    tool.reset();
    // A fresh context and a second tool play the next launch, reading what the first one saved.
    // The factory may return null because this test never opens the panel.
    AppContext next;
    AmbrixTool relaunched(
        next, [](HistoryStore&, AppSettings&, PasteService&) { return std::unique_ptr<HistoryPanel>(); });
    relaunched.start();
    EXPECT_FALSE(relaunched.showsWelcome());
    relaunched.stop();
}

TEST_F(AmbrixToolTest, TheSettingsPageLeavesTheHeaderToTheSettingsWindow) {
    tool->start();
    const std::unique_ptr<QWidget> page(tool->makeSettingsView());
    EXPECT_NE(qobject_cast<ClipboardSettingsPage*>(page.get()), nullptr);
    EXPECT_EQ(page->findChild<SettingsHeader*>(), nullptr);
    EXPECT_NE(page->findChild<ApplicationIcon*>(), nullptr) << "the first start's welcome";
    tool->stop();
}

TEST_F(AmbrixToolTest, StatusMenuItemsFollowTheHistoryAndThePause) {
    QMenu before;
    tool->appendMenuItems(&before);
    EXPECT_TRUE(before.actions().isEmpty()) << "nothing before the first start";

    tool->start();
    // The four entries keep their positions in both menus below, and the indexes rely on it.
    // Position 1 is a disabled line while the history is empty and the submenu of recent entries
    // afterwards.
    QMenu empty;
    tool->appendMenuItems(&empty);
    EXPECT_EQ(titles(empty), (QStringList{"Mostrar histórico", "Nenhum item copiado", "Pausar captura",
                                          "Limpar histórico"}));
    EXPECT_FALSE(empty.actions()[1]->isEnabled());
    EXPECT_FALSE(empty.actions()[1]->menu());
    EXPECT_FALSE(empty.actions()[3]->isEnabled());
    EXPECT_EQ(empty.actions()[0]->shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_V));

    for (int i = 1; i <= 12; ++i)
        copy(QString("item %1").arg(i));
    // A blank copy must not show among the recent entries: the top one is still "item 12".
    copy(" ");
    // Triggering the older menu's action pauses the tool itself; a second menu is then filled to
    // read the new labels.
    empty.actions()[2]->trigger();
    EXPECT_TRUE(tool->settings().isPaused());

    QMenu full;
    tool->appendMenuItems(&full);
    EXPECT_EQ(full.actions()[2]->text(), "Retomar captura");
    QMenu* recent = full.actions()[1]->menu();
    ASSERT_TRUE(recent);
    EXPECT_EQ(full.actions()[1]->text(), "Recentes");
    // Twelve entries are cut to the ten newest, items 12 down to 3. Positions 0 to 8 get the keys
    // 1 to 9, and the tenth gets none.
    ASSERT_EQ(recent->actions().size(), 10);
    EXPECT_EQ(recent->actions()[0]->text(), "item 12");
    EXPECT_EQ(recent->actions()[0]->shortcut(), QKeySequence("1"));
    EXPECT_EQ(recent->actions()[8]->shortcut(), QKeySequence("9"));
    EXPECT_TRUE(recent->actions()[9]->shortcut().isEmpty());

    full.actions()[3]->trigger();
    EXPECT_TRUE(tool->store().items().isEmpty());
}

TEST_F(AmbrixToolTest, ChoosingARecentEntryWritesItAndPastesIntoTheWindowInFront) {
    tool->start();
    copy("first");
    copy("second");
    const platform::InputTarget editor{7, 42, "Gedit"};
    // The window in front has to be set before the entry is chosen, since the paste is expected to
    // go there.
    sim.syntheticInput->active = editor;
    QMenu menu;
    tool->appendMenuItems(&menu);
    sim.scheduler->advance(1s);
    // The outer index 1 is the recent submenu. Inside it the newest comes first, so index 1 is
    // "first", behind "second".
    menu.actions()[1]->menu()->actions()[1]->trigger();
    // One second covers the paste and at least two polls of 0.35 s, enough for the tool's own
    // write to be picked up if it were taken for a new copy.
    sim.scheduler->advance(1s);
    EXPECT_EQ(sim.pasteboard->items, QList<PasteboardItem>{PasteboardItem::text("first")});
    ASSERT_EQ(sim.syntheticInput->posts.size(), 1u);
    EXPECT_EQ(sim.syntheticInput->posts[0].target, editor);
    EXPECT_EQ(tool->store().items()[0].text, "first") << "marked used";
    EXPECT_EQ(tool->store().items().size(), 2) << "our own write made no entry";
}

} // namespace
} // namespace orbel::ambrix
