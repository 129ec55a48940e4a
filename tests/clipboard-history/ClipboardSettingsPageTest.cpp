#include "PanelFixture.h"

#include "clipboard-history/ClipboardSettingsPage.h"
#include "clipboard-history/HotKeyRecorder.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"

#include <QPushButton>
#include <QToolButton>

namespace orbel::ambrix {
namespace {

namespace Flag = platform::ModifierFlag;
using Kind = RecorderDecision::Kind;

TEST(HotKeyRecorderTest, AcceptsAndRefusesKeys) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        platform::ModifierFlags modifiers;
        RecorderDecision expected;
    };
    const std::vector<Case> cases{
        {"Escape", 53, 0, {.kind = Kind::cancel}},
        {"Command-Escape", 53, Flag::command, {.kind = Kind::cancel}},
        {"Shift-A", 0, Flag::shift, {.kind = Kind::refuse}},
        {"A", 0, 0, {.kind = Kind::refuse}},
        {"F5 alone", 96, 0, {.kind = Kind::accept, .combo = KeyCombo(96, 0)}},
        {"Control-Option-Space",
         49,
         Flag::control | Flag::option,
         {.kind = Kind::accept, .combo = KeyCombo(49, 0xC0000)}},
        {"Caps Lock dropped",
         9,
         Flag::capsLock | Flag::shift | Flag::command,
         {.kind = Kind::accept, .combo = KeyCombo(9, 0x120000)}},
        {"device bits dropped", 9, 0x100108, {.kind = Kind::accept, .combo = KeyCombo(9, 0x100000)}},
    };
    for (const Case& c : cases) {
        const RecorderDecision decision = recorderDecision(c.keyCode, c.modifiers);
        EXPECT_EQ(decision.kind, c.expected.kind) << c.name;
        if (c.expected.kind == Kind::accept) {
            EXPECT_EQ(decision.combo, c.expected.combo) << c.name;
        }
    }
}

class ClipboardSettingsPageTest : public test::PanelFixture {
protected:
    std::unique_ptr<ClipboardSettingsPage> makePage(bool welcome = false) {
        return std::make_unique<ClipboardSettingsPage>(*settings, *store, welcome, [this] { ++releases; });
    }
    int releases = 0;
};

TEST_F(ClipboardSettingsPageTest, RecordingReleasesTheShortcutAndRegistersItAgain) {
    int registrations = 0;
    settings->onHotKeyChange = [&] { ++registrations; };
    auto page = makePage();
    HotKeyRecorder* recorder = page->recorder();
    EXPECT_EQ(recorder->recordButton()->text(), "⇧⌘V");
    EXPECT_TRUE(recorder->resetButton()->isHidden());
    recorder->recordButton()->click();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(recorder->recordButton()->text(), HotKeyRecorder::kRecordingText);

    sim.inputMonitors->pressKey(0, Flag::shift);
    sim.scheduler->drain();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(sim.sound->beeps, 1);

    sim.inputMonitors->pressKey(49, Flag::control | Flag::option);
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(settings->hotKey(), KeyCombo(49, 0xC0000));
    EXPECT_EQ(registrations, 2); // the old one on stopping, then the new one
    EXPECT_FALSE(recorder->resetButton()->isHidden());
    EXPECT_TRUE(sim.inputMonitors->keysReachingApp.empty());

    recorder->resetButton()->click();
    EXPECT_EQ(settings->hotKey(), AppSettings::kDefaultHotKey);

    recorder->start();
    sim.inputMonitors->pressKey(53);
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(settings->hotKey(), AppSettings::kDefaultHotKey);
}

TEST_F(ClipboardSettingsPageTest, DataSectionCountsAndClears) {
    auto page = makePage();
    EXPECT_EQ(page->countLabel()->text(), "0");
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_FALSE(page->wipeButton()->isEnabled());
    add(ClipKind::text, "pinned", true);
    EXPECT_EQ(page->countLabel()->text(), "1 (1 fixados)");
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_TRUE(page->wipeButton()->isEnabled());
    add(ClipKind::text, "loose");
    page->clearButton()->click();
    EXPECT_EQ(store->items().size(), 1);
    page->confirmWipe = [] { return false; };
    page->wipeButton()->click();
    EXPECT_EQ(store->items().size(), 1);
    page->confirmWipe = [] { return true; };
    page->wipeButton()->click();
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(ClipboardSettingsPageTest, WarningFollowsTheRegistrationAndIgnoredAppsCanBeRemoved) {
    auto page = makePage();
    EXPECT_TRUE(page->shortcutWarning()->isHidden());
    settings->setHotKeyRegistered(false);
    EXPECT_FALSE(page->shortcutWarning()->isHidden());
    settings->setIgnoredBundleIDs({"com.example.vault", "com.example.other", "com.example.vault"});
    EXPECT_EQ(page->privacySection()->rowCount(), 4);
    page->privacySection()->row(1)->findChild<QToolButton*>()->click();
    EXPECT_EQ(settings->ignoredBundleIDs(), QStringList{"com.example.other"});
    EXPECT_EQ(page->privacySection()->rowCount(), 2);
}

TEST_F(ClipboardSettingsPageTest, WelcomeShowsTheShortcutInBold) {
    EXPECT_EQ(
        ClipboardSettingsPage::welcomeText(*settings),
        "Tudo o que você copiar fica guardado. Pressione <b>⇧⌘V</b> em qualquer app para abrir o histórico e "
        "colar um item antigo.");
}

} // namespace
} // namespace orbel::ambrix
