/*
 * Runs the whole presentation tool against simulated input, windows and accessibility. Key presses
 * go from the input monitors through the tool's password and typing rule into the key cast, clicks
 * become ripples, and the model's settings decide which effects run while the mode is on. The same
 * model feeds the menu, the panel texts and the settings page, so many checks change the model and
 * read the result elsewhere. The tool must be started before the mode is switched on, and queued
 * input must be drained before its effects are read.
 */
#include "PresentationKit/PresentationTool.h"
#include "PresentationKit/KeyCastView.h"
#include "PresentationKit/PresentationModel.h"
#include "PresentationKit/PresentationPanelView.h"
#include "PresentationKit/PresentationSettingsView.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/KeyCodes.h"
#include "Platform/Preferences.h"
#include "tests/support/SimTest.h"

#include <QMenu>

#include <cmath>
#include <map>

namespace orbel::presentation::test {

using platform::FocusedElementKind;
using platform::KeyEvent;
using namespace platform::ModifierFlag;
namespace Key = platform::KeyCode;

constexpr qint64 kEditorPid = 4242;

class PresentationToolTest : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setAccessibilityTrusted(true);
        // The editor is both running and frontmost, so the focus kind stored under its pid is the
        // one the tool acts on. With no entry there, the focus counts as unknown.
        sim.workspace->running.push_back({"editor", kEditorPid, "Editor", {}, true});
        sim.windows->frontmostPid = kEditorPid;
    }
    void TearDown() override {
        tool.reset();
        SimTest::TearDown();
    }
    // The returned reference lasts until the tool is replaced or reset. Assigning a new tool
    // destroys the old one after the new one is built, so a test that needs two in turn resets in
    // between.
    PresentationTool& makeTool() {
        tool = std::make_unique<PresentationTool>(context());
        return *tool;
    }
    // The order matters: start leaves the mode off, so setActive has to follow it.
    PresentationTool& startInMode() {
        makeTool().start();
        tool->model().setActive(true);
        return *tool;
    }
    // Drains after each key, so that its effect is in place before the next one. The clock is not
    // advanced here, so letters pressed in a row fall into one entry.
    void press(const KeyEvent& key) {
        sim.inputMonitors->pressKeyElsewhere(key);
        sim.scheduler->drain();
    }
    // Each letter goes out as the A key with its own character, since typed text is shown by its
    // character and not by its key.
    void type(const QString& text) {
        for (QChar c : text)
            press(KeyEvent{Key::a, 0, QString(c)});
    }
    // Reads the model behind the chip, which still holds entries for a moment after the chip has
    // hidden; tests that want a fresh start advance well past that.
    QStringList shown() const {
        QStringList texts;
        for (const auto& item : tool->keyCast().items())
            texts << item.text;
        return texts;
    }
    std::unique_ptr<PresentationTool> tool;
};

TEST_F(PresentationToolTest, TheModeStartsOffAndTheEffectsFollowTheSettings) {
    PresentationTool& t = makeTool();
    t.model().setActive(true);
    EXPECT_FALSE(t.tap().isWatchingKeys());
    t.start();
    EXPECT_FALSE(t.model().active());

    struct Case {
        bool keys, clicks, halo, desk;
        bool watchKeys, watchClicks;
    };
    const std::vector<Case> cases{
        {true, true, false, false, true, true},
        {false, true, true, false, false, true},
        {false, false, true, true, false, false},
        {true, false, false, true, true, false},
    };
    t.model().setActive(true);
    // The mode stays on throughout, so each row changes a running tool: clicks stay on for two
    // rows and then go off, and the halo goes off, on, on, off.
    for (const Case& c : cases) {
        t.model().setShowKeys(c.keys);
        t.model().setShowClicks(c.clicks);
        t.model().setShowHalo(c.halo);
        t.model().setHideDesktop(c.desk);
        EXPECT_EQ(t.tap().isWatchingKeys(), c.watchKeys);
        EXPECT_EQ(t.tap().isWatchingClicks(), c.watchClicks);
        EXPECT_EQ(t.halo().follower().isFollowing(), c.halo);
        EXPECT_EQ(t.desktop().isOn(), c.desk);
        EXPECT_FALSE(t.model().tapFailed());
    }
    t.stop();
    EXPECT_FALSE(t.model().active());
    EXPECT_FALSE(t.tap().isWatchingKeys());
    EXPECT_FALSE(t.halo().follower().isFollowing());
    EXPECT_FALSE(t.desktop().isOn());
    EXPECT_EQ(sim.inputMonitors->globalKeyMonitorCount(), 0u);
}

TEST_F(PresentationToolTest, ShowsShortcutsButNotTypingByDefault) {
    startInMode();
    type("hello");
    EXPECT_TRUE(shown().isEmpty());
    // The panel is made with the first key that may show, so it does not exist yet.
    EXPECT_EQ(tool->keyPanel(), nullptr);
    press(KeyEvent{Key::c, control, ""});
    press(KeyEvent{Key::returnKey, 0, "\r"});
    // Return has no modifier but counts as a named key, not typing, so it passes the default
    // setting.
    EXPECT_EQ(shown(), (QStringList{"Ctrl+C", "Return"}));
    ASSERT_NE(tool->keyPanel(), nullptr);
    // Screen space is y up, so y 0 is the bottom edge: the strip spans the screen's full width
    // there.
    EXPECT_EQ(sim.ownWindows->frame(tool->keyPanel()), QRectF(0, 0, 1440, KeyCastView::kStripHeight));
    EXPECT_TRUE(sim.ownWindows->record(tool->keyPanel())->visible);

    // A held key shows once.
    press(KeyEvent{Key::v, control, "", true});
    EXPECT_EQ(shown().size(), 2);

    tool->model().setShowKeys(false);
    EXPECT_FALSE(sim.ownWindows->record(tool->keyPanel())->visible);
}

TEST_F(PresentationToolTest, TheKeyPanelFollowsTheScreensWhenTheyChange) {
    startInMode();
    press(KeyEvent{Key::c, control, ""});
    ASSERT_NE(tool->keyPanel(), nullptr);
    EXPECT_EQ(sim.ownWindows->frame(tool->keyPanel()), QRectF(0, 0, 1440, KeyCastView::kStripHeight));

    // A second screen comes: a key under the pointer there places the panel on it.
    platform::Screen second = sim.screens->list.front();
    second.id = "second";
    second.frame = QRectF(1440, 0, 1920, 1080);
    second.visibleFrame = second.frame;
    sim.screens->list.push_back(second);
    sim.screens->notifyChanged();
    // The panel is placed when a key shows, by the pointer's screen at that moment, so the pointer
    // moves before the press.
    sim.screens->pointer = QPointF(2000, 500);
    press(KeyEvent{Key::v, control, ""});
    EXPECT_EQ(sim.ownWindows->frame(tool->keyPanel()), QRectF(1440, 0, 1920, KeyCastView::kStripHeight));

    // The first screen grows.
    sim.screens->list.front().frame = QRectF(0, 0, 1280, 1024);
    sim.screens->notifyChanged();
    // Back on the first screen, the new width of 1280 has to count, not the 1440 of the first
    // placement.
    sim.screens->pointer = QPointF(100, 100);
    press(KeyEvent{Key::x, control, ""});
    EXPECT_EQ(sim.ownWindows->frame(tool->keyPanel()), QRectF(0, 0, 1280, KeyCastView::kStripHeight));
}

TEST_F(PresentationToolTest, NothingShowsInPasswordFieldsAndTypingOnlyWhereTheFocusIsKnown) {
    startInMode();
    tool->model().setOnlyShortcuts(false);
    // Three seconds are longer than hiding and emptying take together, so each step begins with an
    // empty chip.
    const auto pause = [&] { sim.scheduler->advance(platform::Duration(3)); };

    sim.accessibilityTree->focusedKinds[kEditorPid] = FocusedElementKind::ordinary;
    type("abc");
    EXPECT_EQ(shown(), QStringList{"abc"});

    pause();
    sim.accessibilityTree->focusedKinds[kEditorPid] = FocusedElementKind::password;
    type("secret");
    // In a password field nothing passes, not even named keys or shortcuts, unlike with the
    // unknown focus further down.
    press(KeyEvent{Key::returnKey, 0, "\r"});
    press(KeyEvent{Key::deleteBackward, 0, ""});
    press(KeyEvent{Key::a, control, ""});
    EXPECT_TRUE(shown().isEmpty());

    // A terminal shows what is typed, where demos are typed.
    pause();
    sim.accessibilityTree->focusedKinds[kEditorPid] = FocusedElementKind::terminal;
    type("xyz");
    press(KeyEvent{Key::tab, 0, "\t"});
    EXPECT_EQ(shown(), (QStringList{"xyz", "Tab"}));

    // A program without accessibility (a Tk entry with show='*'): its focus is unknown and may be
    // a password field, so only the named keys and shortcuts show.
    pause();
    sim.accessibilityTree->focusedKinds.clear();
    type("senha123");
    press(KeyEvent{Key::tab, 0, "\t"});
    press(KeyEvent{Key::s, command, ""});
    EXPECT_EQ(shown(), (QStringList{"Tab", "Super+S"}));

    // A password prompt or a screen locker holding the whole keyboard: its letters stay hidden.
    pause();
    // Stays set for the rest of the test. It overrides a focus kind that would otherwise let
    // typing through, while Return, being a named key, still shows.
    sim.inputMonitors->keyboardHeld = true;
    for (auto focus : {FocusedElementKind::terminal, FocusedElementKind::ordinary}) {
        sim.accessibilityTree->focusedKinds[kEditorPid] = focus;
        type("pin");
    }
    press(KeyEvent{Key::returnKey, 0, "\r"});
    EXPECT_EQ(shown(), QStringList{"Return"});
}

TEST_F(PresentationToolTest, AccessibilityStaysOnOnlyWhileTypingMayShow) {
    const int before = sim.accessibilityTree->treesExposed;
    startInMode();
    tool->model().setOnlyShortcuts(false);
    // The hold needs three things at once: the mode on, keys shown and typing included. The steps
    // below take away one at a time, then stop the tool, and expect the count to fall back.
    EXPECT_EQ(sim.accessibilityTree->treesExposed, before + 1);
    // Settings changed again keep the one hold, so accessibility is not switched off and on.
    tool->model().setShowClicks(false);
    EXPECT_EQ(sim.accessibilityTree->treesExposed, before + 1);
    tool->model().setOnlyShortcuts(true);
    EXPECT_EQ(sim.accessibilityTree->treesExposed, before);
    tool->model().setOnlyShortcuts(false);
    tool->model().setShowKeys(false);
    EXPECT_EQ(sim.accessibilityTree->treesExposed, before);
    tool->model().setShowKeys(true);
    tool->model().setActive(false);
    EXPECT_EQ(sim.accessibilityTree->treesExposed, before);
    tool->model().setActive(true);
    tool->stop();
    EXPECT_EQ(sim.accessibilityTree->treesExposed, before);
}

TEST_F(PresentationToolTest, TypingEverythingNeverShowsLessThanShortcutsOnly) {
    const std::vector<KeyEvent> keys{{Key::returnKey, 0, "\r"},
                                     {Key::functionKeys[4], 0, ""},
                                     {Key::deleteBackward, 0, ""},
                                     {Key::c, control, ""},
                                     {Key::a, 0, "a"}};
    std::map<bool, QStringList> seen;
    for (bool onlyShortcuts : {true, false}) {
        startInMode();
        tool->model().setOnlyShortcuts(onlyShortcuts);
        sim.accessibilityTree->focusedKinds[kEditorPid] = FocusedElementKind::ordinary;
        for (const auto& key : keys)
            press(key);
        seen[onlyShortcuts] = shown();
        // Destroys this run's tool before the next is built, so the two never listen at once.
        tool.reset();
        sim.scheduler->advance(platform::Duration(3));
    }
    // The lists differ by the letter alone: including typing adds "a" and takes nothing away.
    EXPECT_EQ(seen[true], (QStringList{"Return", "F5", "Backspace", "Ctrl+C"}));
    EXPECT_EQ(seen[false], (QStringList{"Return", "F5", "Backspace", "Ctrl+C", "a"}));
}

TEST_F(PresentationToolTest, ThePasswordRuleAsATable) {
    const ShownKey letter{"a", true};
    const ShownKey named{"Return", false};
    const ShownKey shortcut{"Ctrl+A", false};
    using enum FocusedElementKind;
    struct Case {
        ShownKey shown;
        bool onlyShortcuts;
        FocusedElementKind focus;
        bool keyboardHeld;
        bool allowed;
    };
    // The rule the rows spell out: a password field refuses everything. Elsewhere named keys and
    // shortcuts pass, even with the focus unknown or the keyboard held. A letter passes if
    // onlyShortcuts is off, the focus is ordinary or terminal, and the keyboard is not held.
    const std::vector<Case> cases{
        {letter, true, ordinary, false, false},    {named, true, unknown, false, true},
        {shortcut, true, unknown, false, true},    {named, true, password, false, false},
        {shortcut, true, password, false, false},  {letter, false, ordinary, false, true},
        {letter, false, terminal, false, true},    {letter, false, unknown, false, false},
        {named, false, unknown, false, true},      {shortcut, false, terminal, false, true},
        {letter, false, password, false, false},   {named, false, password, false, false},
        {shortcut, false, password, false, false}, {letter, false, ordinary, true, false},
        {letter, false, terminal, true, false},    {named, false, unknown, true, true},
        {shortcut, false, ordinary, true, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(PresentationTool::allowed(c.shown, c.onlyShortcuts, c.focus, c.keyboardHeld), c.allowed)
            << "case " << i;
    }
}

TEST_F(PresentationToolTest, ClicksRippleAtThePointerWhileTheModeIsOn) {
    startInMode();
    sim.screens->pointer = QPointF(300, 200);
    sim.inputMonitors->pressMouseElsewhere(0);
    sim.inputMonitors->pressMouseElsewhere(2);
    sim.inputMonitors->pressMouseElsewhere(1);
    sim.scheduler->drain();
    EXPECT_EQ(tool->ripples().busyCount(), 2u);

    tool->model().setActive(false);
    sim.inputMonitors->pressMouseElsewhere(0);
    sim.scheduler->drain();
    // No time has passed, so the two running ripples are still there; a third would mean the click
    // was heard with the mode off.
    EXPECT_EQ(tool->ripples().busyCount(), 2u);
}

TEST_F(PresentationToolTest, StoredZoomAndSizeAreKeptInsideThePageRanges) {
    struct Case {
        QVariant zoom, size;
        double expectedZoom, expectedSize;
    };
    // Zoom is held to 2 to 4 and the size to 200 to 400: a stored 5.0 becomes 4.0, and 50.0
    // becomes 200.0. Values that are not usable numbers, such as NaN, a text or a boolean, give
    // the defaults 2 and 280, while an integer is accepted. NaN needs handling of its own, since
    // comparisons with it are false.
    const std::vector<Case> cases{
        {0.0, 10000.0, 2.0, 400.0},    {5.0, 50.0, 4.0, 200.0},
        {3.0, 280.0, 3.0, 280.0},      {std::nan(""), QString("grande"), 2.0, 280.0},
        {qint64(3), true, 3.0, 280.0},
    };
    for (const Case& c : cases) {
        // Written before the model is built, because the model reads its stored values then.
        auto suite = context().defaults("presentation");
        suite->set("zoom", c.zoom);
        suite->set("loupeSize", c.size);
        PresentationModel model(context());
        EXPECT_EQ(model.zoom(), c.expectedZoom) << c.zoom.toString().toStdString();
        EXPECT_EQ(model.loupeSize(), c.expectedSize) << c.size.toString().toStdString();
    }
}

TEST_F(PresentationToolTest, ShortcutsAreWrittenOnFirstLaunchAndRefusalsAreShown) {
    PresentationTool& t = makeTool();
    auto suite = context().defaults("presentation");
    // Building the tool is enough to store the default shortcuts; start has not run yet.
    EXPECT_TRUE(suite->hasStoredValue("toggleHotKey"));
    EXPECT_TRUE(suite->hasStoredValue("loupeHotKey"));
    // Shortcuts are registered in start, so the clash has to exist before it. Control+Option+A is
    // the default for the mode, so the toggle is refused and the loupe's shortcut is not.
    sim.hotKeys->ownedElsewhere.insert({Key::a, control | option});
    t.start();
    EXPECT_TRUE(t.model().toggleFailed());
    EXPECT_FALSE(t.model().loupeFailed());

    t.model().setToggleHotKey(std::nullopt);
    EXPECT_FALSE(t.model().toggleFailed());
    // A removed shortcut is stored as a word of its own. A missing value would look like a first
    // launch, which writes the default.
    EXPECT_EQ(suite->string("toggleHotKey"), QString("none"));
    PresentationModel reread(context());
    EXPECT_EQ(reread.toggleHotKey(), std::nullopt);

    // The loupe's shortcut works with the mode off, and the model follows the loupe.
    sim.permissions->setScreenCaptureAllowed(true);
    sim.hotKeys->press(Key::z, control | option);
    sim.scheduler->drain();
    EXPECT_TRUE(t.loupe().isOn());
    EXPECT_TRUE(t.model().loupeOn());
    t.stop();
    EXPECT_FALSE(t.model().loupeOn());
}

TEST_F(PresentationToolTest, MenuAndPanelTellTheModeAndItsEffects) {
    PresentationTool& t = makeTool();
    t.start();
    QMenu menu;
    t.appendMenuItems(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Ligar a apresentação");
    EXPECT_EQ(menu.actions()[1]->text(), "Lupa");
    EXPECT_EQ(PresentationPanelView::statusText(t.model()),
              "Desligada. Ligue antes de gravar ou apresentar.");

    menu.actions()[0]->trigger();
    EXPECT_TRUE(t.model().active());
    // The defaults show shortcuts and clicks; with typing included, the first word changes from
    // atalhos to teclas.
    EXPECT_EQ(PresentationPanelView::statusText(t.model()), "Apresentando: atalhos, cliques");
    t.model().setOnlyShortcuts(false);
    t.model().setShowHalo(true);
    t.model().setHideDesktop(true);
    EXPECT_EQ(PresentationPanelView::effectList(t.model()),
              "teclas, cliques, holofote, área de trabalho limpa");
    for (auto setter : {&PresentationModel::setShowKeys, &PresentationModel::setShowClicks,
                        &PresentationModel::setShowHalo, &PresentationModel::setHideDesktop})
        (t.model().*setter)(false);
    EXPECT_EQ(PresentationPanelView::effectList(t.model()), "nada escolhido");

    t.model().setZoom(3.0);
    EXPECT_EQ(PresentationPanelView::loupeText(t.model()), "Lupa 3× que segue o mouse");
    t.model().setLoupeOn(true);
    EXPECT_EQ(PresentationPanelView::loupeText(t.model()), "Fechar a lupa");

    std::unique_ptr<QWidget> panel(t.makeMenuPanel([](std::function<void()> action) { action(); }));
    EXPECT_NE(panel, nullptr);
}

TEST_F(PresentationToolTest, SettingsPageShowsRefusalsAndTheMissingCompositor) {
    // Set before the tool is built and started, so that start meets both the missing compositor
    // and the taken shortcut.
    sim.ownWindows->translucency = false;
    sim.hotKeys->ownedElsewhere.insert({Key::z, control | option});
    PresentationTool& t = makeTool();
    t.start();
    // The cast relies on makeSettingsView returning this class. The page is destroyed at the end
    // of the test body, before TearDown resets the tool it shows.
    std::unique_ptr<PresentationSettingsView> page(
        static_cast<PresentationSettingsView*>(t.makeSettingsView()));
    EXPECT_FALSE(page->compositorSection()->isHidden());
    EXPECT_EQ(page->loupeDetail()->text(), PresentationSettingsView::kRefusedText);
    EXPECT_EQ(page->toggleDetail()->text(), "Liga e desliga em qualquer app.");
    EXPECT_TRUE(page->permissionSection()->isHidden());

    t.model().setShowKeys(false);
    EXPECT_FALSE(page->whichKeysPicker()->isEnabled());
    EXPECT_EQ(sim.log->lines.filter("sem compositor").size(), 1);
    // Said on the page, where the user can act on it; a normal start prints nothing.
    for (const auto& entry : sim.log->entries)
        EXPECT_TRUE(!entry.message.contains("sem compositor") || entry.level == platform::LogLevel::debug);
    // The log says what the loupe cannot show without one.
    EXPECT_EQ(sim.log->lines.filter("a lupa não vê o que muda debaixo dela").size(), 1);
    // A second start of the same tool must not repeat the message.
    t.stop();
    t.start();
    EXPECT_EQ(sim.log->lines.filter("sem compositor").size(), 1);
}

TEST_F(PresentationToolTest, SettingsPageSaysWhatTheKeysAndTheCoverDo) {
    PresentationTool& t = makeTool();
    std::unique_ptr<PresentationSettingsView> page(
        static_cast<PresentationSettingsView*>(t.makeSettingsView()));
    const QString keys = page->keysSwitch()->label()->detailLabel()->text();
    // No promise it cannot keep: a terminal's hidden prompt shows, programs without accessibility
    // show only shortcuts.
    EXPECT_FALSE(keys.contains("nunca"));
    EXPECT_TRUE(keys.contains("terminal"));
    EXPECT_TRUE(keys.contains("sem acessibilidade"));
    const QString cover = page->desktopSwitch()->label()->detailLabel()->text();
    EXPECT_TRUE(cover.contains("fundo de tela"));
    // The cover shows the desktop picture where there is one, so the text must not speak of a dark
    // screen.
    EXPECT_FALSE(cover.contains("escuro"));
}

TEST_F(PresentationToolTest, TheModeSwitchTurnsRedWhileTheModeIsOn) {
    PresentationTool& t = makeTool();
    t.start();
    std::unique_ptr<PresentationSettingsView> page(
        static_cast<PresentationSettingsView*>(t.makeSettingsView()));
    // Reads the badge anew at each call, so the page has to follow the model by itself; it is not
    // rebuilt between the checks.
    const auto badgeColour = [&] { return page->activeSwitch()->label()->badge()->tint().color(false); };
    const QColor red = Tint(SystemColor::red).color(false);
    const QColor gray = Tint(SystemColor::gray).color(false);
    EXPECT_EQ(badgeColour(), gray);
    t.model().setActive(true);
    EXPECT_EQ(page->activeSwitch()->label()->titleLabel()->text(), "Apresentando");
    EXPECT_EQ(badgeColour(), red);
    t.model().setActive(false);
    EXPECT_EQ(badgeColour(), gray);
}

} // namespace orbel::presentation::test
