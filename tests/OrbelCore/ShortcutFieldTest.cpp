/*
 * Tests the field that records a keyboard shortcut, with simulated key presses, key grabs and
 * timers. Recording suspends the hot key centre, which lets go of its grabs, and puts in a local
 * monitor that swallows keys; when recording ends, by a key, a click, hiding or destruction, both
 * are undone. A new combination goes out through comboChanged while the centre is still suspended,
 * and Row registers it there. Whether the system grants it is known only once the centre resumes,
 * which is why a refusal comes as a signal of its own, comboRefused.
 */
#include "OrbelCore/ShortcutField.h"
#include "KeyComboPrinting.h"
#include "OrbelCore/HotKeyCenter.h"
#include "tests/support/SimTest.h"

#include <QPushButton>
#include <QToolButton>

namespace orbel {
namespace {

using namespace platform::ModifierFlag;

const KeyCombo kDefault(45, control | option); // ⌃⌥N
const KeyCombo kOther(31, command | shift);    // ⇧⌘O

class ShortcutFieldTest : public test::SimTest {
protected:
    // A tool's settings row: the field, and the tool storing and registering what it records.
    struct Row {
        Row(HotKeyCenter& hotKeys, std::optional<KeyCombo> initial,
            std::optional<KeyCombo> fallback = kDefault)
            : hotKeys(hotKeys), field(hotKeys, initial, fallback) {
            QObject::connect(
                &field, &ShortcutField::comboChanged, [this](const std::optional<KeyCombo>& combo) {
                    changes.push_back(combo);
                    // this-> is needed because the constructor's parameter has the same name as
                    // the member and the lambda doesn't capture it.
                    registered = this->hotKeys.registerKey("newfile.menu", combo, [this] { ++fired; });
                });
            QObject::connect(&field, &ShortcutField::comboRefused,
                             [this](const KeyCombo& combo) { refusals.push_back(combo); });
            // The field announces changes, not the combination it was built with, so the first one
            // has to be registered by hand; changes stays empty until something is recorded,
            // cleared or reset.
            if (initial)
                registered = hotKeys.registerKey("newfile.menu", initial, [this] { ++fired; });
        }
        HotKeyCenter& hotKeys;
        ShortcutField field;
        std::vector<std::optional<KeyCombo>> changes;
        std::vector<KeyCombo> refusals;
        // The answer of the latest registerKey() call. While the centre is suspended, true means
        // accepted for later and not yet in force.
        bool registered = false;
        int fired = 0;
    };

    void type(std::uint16_t keyCode, platform::ModifierFlags modifiers = 0) {
        sim.inputMonitors->pressKey(keyCode, modifiers);
        // Runs whatever the key press queued, so that the checks after type() see the finished
        // state.
        sim.scheduler->drain();
    }
};

TEST_F(ShortcutFieldTest, ShowsTheComboOrItsAbsence) {
    ShortcutField set(context().hotKeys(), kDefault, kDefault);
    EXPECT_EQ(set.recordButton()->text(), "Ctrl+Alt+N");
    EXPECT_EQ(set.recordButton()->toolTip(),
              "Clique e aperte a combinação. Esc cancela, Backspace deixa sem atalho.");
    EXPECT_GE(set.recordButton()->minimumWidth(), 96);

    ShortcutField empty(context().hotKeys(), std::nullopt, std::nullopt);
    EXPECT_EQ(empty.recordButton()->text(), "Sem atalho");

    empty.setCombo(kOther);
    EXPECT_EQ(empty.recordButton()->text(), "Super+Shift+O");
}

TEST_F(ShortcutFieldTest, RecordingSwitchesTheShortcutsOffAndSwallowsKeys) {
    Row row(context().hotKeys(), kOther);
    ASSERT_EQ(sim.hotKeys->grabs().size(), 1u);
    row.field.recordButton()->click();
    EXPECT_TRUE(row.field.isRecording());
    EXPECT_EQ(row.field.recordButton()->text(), "Aperte o atalho…");
    EXPECT_TRUE(context().hotKeys().isSuspended());
    EXPECT_TRUE(sim.hotKeys->grabs().empty());

    // Pressing the current shortcut records it rather than firing it.
    sim.hotKeys->press(kOther.keyCode, kOther.modifierFlags());
    type(kOther.keyCode, kOther.modifierFlags());
    EXPECT_EQ(row.fired, 0);
    EXPECT_FALSE(row.field.isRecording());
    EXPECT_EQ(row.changes, (std::vector<std::optional<KeyCombo>>{kOther}));
    EXPECT_FALSE(context().hotKeys().isSuspended());
    // Still one grab, not two: registering again under the same name replaces the earlier entry.
    EXPECT_EQ(sim.hotKeys->grabs().size(), 1u);
    EXPECT_EQ(sim.inputMonitors->swallowedKeys.size(), 1u);
    EXPECT_TRUE(sim.inputMonitors->keysReachingApp.empty());

    // Once stopped, keys reach the application again.
    type(0);
    EXPECT_EQ(sim.inputMonitors->keysReachingApp.size(), 1u);
}

TEST_F(ShortcutFieldTest, KeyRulesWhileRecording) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        platform::ModifierFlags modifiers;
        bool stillRecording;
        bool beeps;
        std::vector<std::optional<KeyCombo>> changes;
    };
    // An empty changes list means the combination was left alone, a list holding nullopt means it
    // was cleared. Shift doesn't count as enough for a letter but is kept with a function key: key
    // 0 with shift beeps, key 122 with shift is recorded. A refused key beeps once and leaves
    // recording on, so the user can try again.
    const Case cases[] = {
        {"delete clears", 51, 0, false, false, {std::nullopt}},
        {"forward delete clears", 117, command, false, false, {std::nullopt}},
        {"escape keeps", 53, 0, false, false, {}},
        {"a letter alone beeps", 0, 0, true, true, {}},
        {"shift is not enough", 0, shift, true, true, {}},
        {"control makes a shortcut", 0, control, false, false, {KeyCombo(0, control)}},
        {"option and shift", 1, option | shift, false, false, {KeyCombo(1, option | shift)}},
        {"a function key alone", 96, 0, false, false, {KeyCombo(96, 0)}},
        {"a function key with shift", 122, shift, false, false, {KeyCombo(122, shift)}},
        {"option and a function key", 96, option, false, false, {KeyCombo(96, option)}},
        {"caps lock is dropped", 2, command | capsLock, false, false, {KeyCombo(2, command)}},
        {"return alone beeps", 36, 0, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row row(context().hotKeys(), kDefault);
        // The sound fake lives as long as the test and its count runs on from case to case, so
        // only the difference is checked.
        const int beepsBefore = sim.sound->beeps;
        row.field.startRecording();
        type(c.keyCode, c.modifiers);
        EXPECT_EQ(row.field.isRecording(), c.stillRecording);
        EXPECT_EQ(context().hotKeys().isSuspended(), c.stillRecording);
        EXPECT_EQ(sim.sound->beeps - beepsBefore, c.beeps ? 1 : 0);
        EXPECT_EQ(row.changes, c.changes);
        const auto expectedCombo = c.changes.empty() ? std::optional<KeyCombo>(kDefault) : c.changes.back();
        EXPECT_EQ(row.field.combo(), expectedCombo);
        EXPECT_TRUE(sim.inputMonitors->keysReachingApp.empty());
        row.field.stopRecording();
    }
}

TEST_F(ShortcutFieldTest, ASecondClickStopsRecordingUnchanged) {
    Row row(context().hotKeys(), kOther);
    row.field.recordButton()->click();
    row.field.recordButton()->click();
    EXPECT_FALSE(row.field.isRecording());
    EXPECT_FALSE(context().hotKeys().isSuspended());
    EXPECT_TRUE(row.changes.empty());
    EXPECT_EQ(row.field.recordButton()->text(), "Super+Shift+O");
    // A monitor left behind would go on swallowing keys after the field has stopped recording.
    EXPECT_FALSE(sim.inputMonitors->hasLocalKeyMonitors());
}

TEST_F(ShortcutFieldTest, DisappearingStopsRecordingAndSwitchesTheShortcutsBackOn) {
    {
        Row row(context().hotKeys(), kOther);
        row.field.show();
        row.field.startRecording();
        row.field.hide();
        EXPECT_FALSE(row.field.isRecording());
        EXPECT_FALSE(context().hotKeys().isSuspended());
        EXPECT_FALSE(sim.inputMonitors->hasLocalKeyMonitors());
    }
    // Registered while the centre is running, so it is in force before the field below suspends
    // it. The field is then destroyed in mid-recording, and that alone has to bring this shortcut
    // back.
    context().hotKeys().registerKey("windows.leftHalf", kDefault, [] {});
    {
        ShortcutField field(context().hotKeys(), std::nullopt, std::nullopt);
        field.startRecording();
        ASSERT_TRUE(context().hotKeys().isSuspended());
    }
    EXPECT_FALSE(context().hotKeys().isSuspended());
    EXPECT_TRUE(context().hotKeys().isInForce("windows.leftHalf"));
    EXPECT_FALSE(sim.inputMonitors->hasLocalKeyMonitors());
}

TEST_F(ShortcutFieldTest, ResetButtonShowsOnlyWhenTheDefaultDiffers) {
    struct Case {
        const char* name;
        std::optional<KeyCombo> combo;
        std::optional<KeyCombo> fallback;
        bool visible;
    };
    // The button needs a default to go back to and a combination that differs from it; having no
    // combination at all counts as different.
    const Case cases[] = {
        {"another combo", kOther, kDefault, true},
        {"no combo", std::nullopt, kDefault, true},
        {"the default itself", kDefault, kDefault, false},
        {"no default", kOther, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutField field(context().hotKeys(), c.combo, c.fallback);
        field.show();
        EXPECT_EQ(field.resetButton()->isVisible(), c.visible);
        field.startRecording();
        EXPECT_FALSE(field.resetButton()->isVisible()) << "hidden while recording";
    }
}

TEST_F(ShortcutFieldTest, ResetPutsTheDefaultBack) {
    Row row(context().hotKeys(), kOther);
    row.field.show();
    EXPECT_EQ(row.field.resetButton()->toolTip(), "Voltar para Ctrl+Alt+N");
    // A reset goes out through comboChanged like a recorded combination, so the tool registers it.
    // As nothing is being recorded, the centre isn't suspended and the shortcut is in force at
    // once.
    row.field.resetButton()->click();
    EXPECT_EQ(row.field.combo(), kDefault);
    EXPECT_EQ(row.changes, (std::vector<std::optional<KeyCombo>>{kDefault}));
    EXPECT_EQ(row.field.recordButton()->text(), "Ctrl+Alt+N");
    EXPECT_FALSE(row.field.resetButton()->isVisible());
    EXPECT_TRUE(context().hotKeys().isInForce("newfile.menu"));
}

TEST_F(ShortcutFieldTest, ACombinationRefusedWhenRecordingStopsIsShownAndReported) {
    Row row(context().hotKeys(), kDefault);
    sim.hotKeys->ownedElsewhere.insert({kOther.keyCode, kOther.modifierFlags()});
    row.field.startRecording();
    type(kOther.keyCode, kOther.modifierFlags());

    // This was set inside comboChanged, before the centre resumed and tried the grab, so it stays
    // true although the grab then failed. Only isInForce() and the field's refusal tell the
    // outcome.
    EXPECT_TRUE(row.registered) << "parked while recording";
    EXPECT_FALSE(context().hotKeys().isInForce("newfile.menu"));
    EXPECT_TRUE(row.field.isRefused());
    EXPECT_EQ(row.refusals, std::vector<KeyCombo>{kOther});
    EXPECT_EQ(row.field.recordButton()->text(), "Super+Shift+O");
    EXPECT_EQ(row.field.recordButton()->toolTip(),
              "Esse atalho já está em uso por outro app. Escolha outro.");

    // A combination that is free clears the warning.
    row.field.startRecording();
    type(kDefault.keyCode, kDefault.modifierFlags());
    EXPECT_FALSE(row.field.isRefused());
    EXPECT_EQ(row.refusals.size(), 1u);
    EXPECT_TRUE(context().hotKeys().isInForce("newfile.menu"));
    EXPECT_EQ(row.field.recordButton()->toolTip(), ShortcutField::kHelpText);
}

TEST_F(ShortcutFieldTest, EscapeAfterARefusalElsewhereReportsNothing) {
    Row row(context().hotKeys(), kDefault);
    row.field.startRecording();
    // Recording has already let go of the grab, so when Esc, key 53, ends it, the old combination
    // can't be taken back. The field reports refusals of what it has just recorded, and here
    // nothing was, so it stays quiet.
    sim.hotKeys->ownedElsewhere.insert({kDefault.keyCode, kDefault.modifierFlags()});
    type(53);
    EXPECT_FALSE(row.field.isRefused());
    EXPECT_TRUE(row.refusals.empty());
}

} // namespace
} // namespace orbel
