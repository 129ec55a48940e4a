/*
 * Checks when the application shows a dock icon, seen as the activation policy: regular with the
 * icon, accessory without it. The policy follows from the stored mode, the real windows on screen
 * and whether a full-screen application was in front when the first window opened. Tests put
 * windows with a chosen state in the simulated window list, then either call refresh directly or
 * emit a window event and drain the scheduler, because events only queue the refresh. A caller
 * announces a window with noteWillOpenWindow before it exists, which is when the full-screen
 * question is decided.
 */
#include "OrbelCore/DockPresence.h"
#include "OrbelCore/OrbelToast.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <QWidget>

#include <memory>

namespace orbel {
namespace {

using platform::ActivationPolicy;
using platform::OwnWindow;
using platform::WindowKind;
namespace WindowLevel = platform::WindowLevel;

class DockPresenceTest : public test::SimTest {
protected:
    // Adds a window to the simulated list under the given state. The widget is never shown and
    // only identifies the window, so visibility, level and kind come from the state alone.
    QWidget* window(const OwnWindow& state) {
        m_widgets.push_back(std::make_unique<QWidget>());
        QWidget* widget = m_widgets.back().get();
        sim.ownWindows->add(widget, state);
        return widget;
    }
    QWidget* settingsWindow(bool visible = true) {
        return window({nullptr, WindowKind::window, true, WindowLevel::normal, visible, false});
    }
    void setStoredMode(const QVariant& value) { context().standardDefaults()->set("dockIcon", value); }
    ActivationPolicy policy() const { return sim.application->policy; }

    // Owns the widgets for the length of a test. The list holds pointers to them, so the raw
    // pointers handed out by window() stay good when it grows.
    std::vector<std::unique_ptr<QWidget>> m_widgets;
};

TEST_F(DockPresenceTest, StoredModeIsReadOnceAndAnythingElseMeansWithWindows) {
    struct Case {
        QVariant stored;
        DockPresence::Mode expected;
    };
    // The match is exact: "Always" with a capital, an empty string and a number all fall back to
    // withWindows, as a missing value does.
    const Case cases[] = {
        {QVariant(), DockPresence::Mode::withWindows},
        {"always", DockPresence::Mode::always},
        {"never", DockPresence::Mode::never},
        {"withWindows", DockPresence::Mode::withWindows},
        {"Always", DockPresence::Mode::withWindows},
        {"", DockPresence::Mode::withWindows},
        {QVariant(qint64(1)), DockPresence::Mode::withWindows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // An invalid QVariant stands for a key that is absent, so the key is removed; the case
        // before it must not leave its value behind.
        if (c.stored.isValid())
            setStoredMode(c.stored);
        else
            context().standardDefaults()->remove("dockIcon");
        // Each case needs a new object, since a DockPresence reads the stored mode once.
        const DockPresence dock(context().standardDefaults());
        EXPECT_EQ(dock.mode(), c.expected);
        // Reading never writes a value back.
        EXPECT_EQ(context().standardDefaults()->storedObject("dockIcon"), c.stored);
    }
}

TEST_F(DockPresenceTest, PolicyFollowsModeAndTheRealWindowsOnScreen) {
    struct Case {
        const char* name;
        const char* mode;
        std::vector<OwnWindow> windows;
        ActivationPolicy expected;
        int activations;
    };
    // The flags after the kind say whether the window has a title, then its level, whether it is
    // on screen and whether it is miniaturised. The others vary from this one in what should make
    // them count or not: a miniaturised window is off screen like a hidden one, yet still counts
    // as real.
    const OwnWindow real{nullptr, WindowKind::window, true, WindowLevel::normal, true, false};
    const OwnWindow miniaturised{nullptr, WindowKind::window, true, WindowLevel::normal, false, true};
    const OwnWindow hidden{nullptr, WindowKind::window, true, WindowLevel::normal, false, false};
    const OwnWindow panel{nullptr, WindowKind::panel, true, WindowLevel::normal, true, false};
    const OwnWindow untitled{nullptr, WindowKind::window, false, WindowLevel::normal, true, false};
    const OwnWindow toastLevel{nullptr, WindowKind::window, true, WindowLevel::statusBar, true, false};
    // An activation is expected only where the icon is shown and a real window exists, so "always"
    // without windows is regular with 0 activations and with one window has 1.
    const Case cases[] = {
        {"always without windows", "always", {}, ActivationPolicy::regular, 0},
        {"always with a window", "always", {real}, ActivationPolicy::regular, 1},
        {"never with a window", "never", {real}, ActivationPolicy::accessory, 0},
        {"with windows, none", "withWindows", {}, ActivationPolicy::accessory, 0},
        {"with windows, one open", "withWindows", {real}, ActivationPolicy::regular, 1},
        {"with windows, miniaturised", "withWindows", {miniaturised}, ActivationPolicy::regular, 1},
        {"with windows, hidden", "withWindows", {hidden}, ActivationPolicy::accessory, 0},
        {"with windows, panel", "withWindows", {panel}, ActivationPolicy::accessory, 0},
        {"with windows, untitled", "withWindows", {untitled}, ActivationPolicy::accessory, 0},
        {"with windows, above normal", "withWindows", {toastLevel}, ActivationPolicy::accessory, 0},
        {"with windows, panel and real", "withWindows", {panel, real}, ActivationPolicy::regular, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform for each case starts the policy and the activation count afresh;
        // otherwise the exact counts would add up from case to case. The preferences are then
        // looked up again, because they have to come from the new platform.
        sim = platform::sim::SimPlatform::install(home());
        m_widgets.clear();
        const auto standard = platform::service<platform::Preferences>().standard();
        standard->set("dockIcon", c.mode);
        for (const auto& w : c.windows)
            window(w);
        DockPresence dock(standard);
        dock.start();
        EXPECT_EQ(policy(), c.expected);
        EXPECT_EQ(sim.application->activations, c.activations);
    }
}

TEST_F(DockPresenceTest, OpeningAndClosingTheSettingsWindowShowsAndHidesTheIcon) {
    auto& dock = context().dockPresence();
    dock.start();
    EXPECT_EQ(policy(), ActivationPolicy::accessory);

    // Announced before the window is in the list, the order the full-screen decision depends on.
    dock.noteWillOpenWindow();
    QWidget* settings = settingsWindow();
    sim.application->activateSelf();
    dock.refresh();
    EXPECT_EQ(policy(), ActivationPolicy::regular);
    // One activation is the direct activateSelf call above; the other comes with the icon, as in
    // the table's case with one open window.
    EXPECT_EQ(sim.application->activations, 2);

    // The closing window is left out even while it is still on screen when the refresh runs.
    sim.ownWindows->emitEvent(platform::OwnWindowEvent::willClose, settings);
    EXPECT_EQ(policy(), ActivationPolicy::regular) << "the refresh waits for the event to finish";
    sim.scheduler->drain();
    EXPECT_EQ(policy(), ActivationPolicy::accessory);
}

TEST_F(DockPresenceTest, MiniaturisingKeepsTheIconAndClosingRemovesIt) {
    auto& dock = context().dockPresence();
    dock.start();
    QWidget* settings = settingsWindow();
    dock.refresh();
    ASSERT_EQ(policy(), ActivationPolicy::regular);

    // Miniaturising takes the window off the screen but must not count as closing it. Each step is
    // drained before the check, so the policy seen is the one after the queued refresh.
    sim.ownWindows->miniaturise(settings);
    sim.scheduler->drain();
    EXPECT_EQ(policy(), ActivationPolicy::regular);
    sim.ownWindows->deminiaturise(settings);
    sim.scheduler->drain();
    EXPECT_EQ(policy(), ActivationPolicy::regular);

    sim.ownWindows->close(settings);
    sim.scheduler->drain();
    EXPECT_EQ(policy(), ActivationPolicy::accessory);
}

TEST_F(DockPresenceTest, AToastNeverGivesAnIcon) {
    auto& dock = context().dockPresence();
    dock.start();
    context().toast().show("Link copiado", "link", std::nullopt, 1.6);
    // Time moves on before the refresh, so whatever the toast does in its first 200 ms has
    // happened when the windows are counted.
    sim.scheduler->advance(std::chrono::milliseconds(200));
    dock.refresh();
    EXPECT_EQ(policy(), ActivationPolicy::accessory);
    EXPECT_FALSE(dock.hasRealWindows());
}

TEST_F(DockPresenceTest, FirstWindowOverAFullScreenApplicationKeepsTheIconHiddenUntilAllClose) {
    auto& dock = context().dockPresence();
    dock.start();
    sim.windows->bringToFront(777, true);

    // The full-screen application is in front at this moment, so this call decides the
    // suppression. Asked after our window had come forward, the answer could be about ourselves.
    dock.noteWillOpenWindow();
    QWidget* first = settingsWindow();
    dock.refresh();
    EXPECT_TRUE(dock.suppressedForFullScreen());
    EXPECT_EQ(policy(), ActivationPolicy::accessory);

    // A second window, now with no full-screen application in front, changes nothing.
    sim.windows->bringToFront(778, false);
    // Suppression is decided for the first window and lasts while a real window remains, so this
    // later announcement must not lift it.
    dock.noteWillOpenWindow();
    QWidget* second = settingsWindow();
    dock.refresh();
    EXPECT_EQ(policy(), ActivationPolicy::accessory);

    // One real window is left after this close, so the icon stays hidden; closing the second one
    // is what clears the suppression.
    sim.ownWindows->close(first);
    sim.scheduler->drain();
    EXPECT_EQ(policy(), ActivationPolicy::accessory);
    sim.ownWindows->close(second);
    sim.scheduler->drain();
    EXPECT_FALSE(dock.suppressedForFullScreen());

    // With no windows left the question is asked anew, and application 778 is not in full screen,
    // so this time the icon appears.
    dock.noteWillOpenWindow();
    settingsWindow();
    dock.refresh();
    EXPECT_EQ(policy(), ActivationPolicy::regular);
}

TEST_F(DockPresenceTest, FullScreenDetectionAsksTheFocusedWindowThenTheMainWindow) {
    struct Case {
        const char* name;
        std::function<void(platform::sim::SimWindows&)> setUp;
        bool expected;
    };
    const qint64 own = 4242;
    const Case cases[] = {
        {"no frontmost application", [](auto&) {}, false},
        {"focused window in full screen", [](auto& w) { w.bringToFront(10, true); }, true},
        {"focused window not in full screen", [](auto& w) { w.bringToFront(10, false); }, false},
        {"focused answer is final",
         [](auto& w) {
             w.bringToFront(10, true);
             w.bringToFront(10, false);
         },
         false},
        {"no focused window: the main window answers",
         [](auto& w) {
             // bringToFront gives the application a focused and a main window; clearing the
             // focused ones leaves the main window to answer.
             w.bringToFront(10, true);
             w.focused.clear();
         },
         true},
        {"we are in front", [own](auto& w) { w.bringToFront(own, true); }, false},
        {"not allowed to ask",
         [](auto& w) {
             w.bringToFront(10, true);
             w.accessAllowed = false;
         },
         false},
        {"application does not answer",
         [](auto& w) {
             w.bringToFront(10, true);
             w.unresponsive.insert(10);
         },
         false},
    };
    // The "we are in front" case only means something if the simulated process id is the one used
    // in the table.
    ASSERT_EQ(sim.appInfo->pid, own);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *sim.windows = platform::sim::SimWindows();
        // The simulated windows were just reset by assigning into the same object, so whoever
        // holds a pointer to it sees the new state and nothing carries over between cases.
        c.setUp(*sim.windows);
        EXPECT_EQ(DockPresence::frontmostAppIsFullScreen(), c.expected);
    }
}

TEST_F(DockPresenceTest, SuppressionIsOnlyDecidedInWithWindowsMode) {
    // Stored before the context's DockPresence is first asked for, since the mode is read once.
    setStoredMode("always");
    auto& dock = context().dockPresence();
    dock.start();
    sim.windows->bringToFront(10, true);
    dock.noteWillOpenWindow();
    settingsWindow();
    dock.refresh();
    EXPECT_FALSE(dock.suppressedForFullScreen());
    EXPECT_EQ(policy(), ActivationPolicy::regular);
}

TEST_F(DockPresenceTest, ChangingTheModeIsStoredAndAppliedAtOnce) {
    auto& dock = context().dockPresence();
    dock.start();
    settingsWindow();
    dock.refresh();
    ASSERT_EQ(policy(), ActivationPolicy::regular);

    // No refresh or drain follows: unlike a window event, setMode applies the policy before it
    // returns.
    dock.setMode(DockPresence::Mode::never);
    EXPECT_EQ(policy(), ActivationPolicy::accessory);
    EXPECT_EQ(context().standardDefaults()->string("dockIcon"), QString("never"));
    dock.setMode(DockPresence::Mode::always);
    EXPECT_EQ(policy(), ActivationPolicy::regular);
    EXPECT_EQ(context().standardDefaults()->string("dockIcon"), QString("always"));
}

TEST_F(DockPresenceTest, ASecondStartAddsNoObserver) {
    auto& dock = context().dockPresence();
    dock.start();
    dock.start();
    EXPECT_EQ(sim.ownWindows->observerCount(), 1u);
    const int changes = sim.application->policyChanges;
    QWidget* settings = settingsWindow();
    sim.ownWindows->makeKey(settings);
    sim.scheduler->drain();
    // The window turning key moves the policy from accessory to regular, which is a single change
    // even after two starts.
    EXPECT_EQ(sim.application->policyChanges, changes + 1);
}

TEST_F(DockPresenceTest, ModesHaveTheirTitlesAndRawValues) {
    const std::vector<std::pair<QString, QString>> expected{
        {"withWindows", "Só com janelas abertas"}, {"always", "Sempre"}, {"never", "Nunca"}};
    const auto modes = DockPresence::allModes();
    // The loop indexes both lists together, so a difference in length has to stop the test here.
    // The order of allModes is checked along with the names.
    ASSERT_EQ(modes.size(), expected.size());
    for (std::size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(DockPresence::rawValue(modes[i]), expected[i].first);
        EXPECT_EQ(DockPresence::title(modes[i]), expected[i].second);
        EXPECT_EQ(DockPresence::modeFromRawValue(expected[i].first), modes[i]);
    }
    // Parsing reports an unknown value as nullopt; the fallback to withWindows belongs to reading
    // the stored preference.
    EXPECT_EQ(DockPresence::modeFromRawValue("sometimes"), std::nullopt);
}

} // namespace
} // namespace orbel
