/*
 * Drives ShortcutRecorder widgets with key and mouse events and checks what they record and what
 * recording does to the rest of the app. A click on the main button starts recording and suspends
 * the ShortcutCenter, which empties the grabs in sim.hotKeys; a valid combination, Escape, a
 * second click or hiding the window ends it and brings them back. Events come by two routes, as Qt
 * events sent to the window or injected into the simulated platform. Both recorders share the
 * settings and the center, so a combination taken by one can vanish from the other.
 */
#include "PagesFixture.h"
#include "tests/VistrelKit/Settings/ShortcutValues.h"

#include "Platform/Linux/QtInputMonitors.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/SettingsPages/ShortcutRecorder.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel::vistrel::test {
namespace {

using values::key;
using values::mouse;

using namespace platform::ModifierFlag;
using Disposition = platform::InputMonitors::Disposition;

// Our windows' keys and other mouse buttons as Qt delivers them, through the real backend, and
// what a test injects into the simulated platform; everything else is the simulated platform's.
class QtLocalInput : public platform::InputMonitors {
public:
    explicit QtLocalInput(std::shared_ptr<platform::sim::SimInputMonitors> sim) : m_sim(std::move(sim)) {}

    // Registers the same monitor with both sources and returns one handle for the pair. `monitor`
    // is not moved into the first call, since the second still needs it. The release callback
    // keeps both inner handles alive and lets them go together; releasing only one would leave a
    // finished recorder hearing keys from the other source.
    platform::Handle addLocalKeyMonitor(LocalKeyMonitor monitor) override {
        auto qt = std::make_shared<platform::Handle>(m_qt.addLocalKeyMonitor(monitor));
        auto simulated = std::make_shared<platform::Handle>(m_sim->addLocalKeyMonitor(monitor));
        return platform::Handle([qt, simulated] {
            qt->release();
            simulated->release();
        });
    }
    // The same pairing for the extra buttons, so a Qt back button click and a simulated
    // `pressOtherMouse` both reach a recorder.
    platform::Handle addLocalOtherMouseMonitor(LocalOtherMouseMonitor monitor) override {
        auto qt = std::make_shared<platform::Handle>(m_qt.addLocalOtherMouseMonitor(monitor));
        auto simulated = std::make_shared<platform::Handle>(m_sim->addLocalOtherMouseMonitor(monitor));
        return platform::Handle([qt, simulated] {
            qt->release();
            simulated->release();
        });
    }
    platform::Handle addLocalMouseDownMonitor(std::function<void(const MouseDown&)> monitor) override {
        return m_sim->addLocalMouseDownMonitor(std::move(monitor));
    }
    platform::Handle addGlobalMouseDownMonitor(std::function<void(int)> monitor) override {
        return m_sim->addGlobalMouseDownMonitor(std::move(monitor));
    }
    platform::Handle addGlobalKeyDownMonitor(std::function<void(const platform::KeyEvent&)> monitor) override {
        return m_sim->addGlobalKeyDownMonitor(std::move(monitor));
    }
    bool keyboardHeldElsewhere() override { return m_sim->keyboardHeldElsewhere(); }
    ButtonGrab grabButtons(const std::vector<ButtonCombo>& combos,
                           std::function<void(const ButtonCombo&)> onPress) override {
        return m_sim->grabButtons(combos, std::move(onPress));
    }
    ButtonGrab grabButtonDrags(const std::vector<ButtonCombo>& combos, ButtonDragTap tap) override {
        return m_sim->grabButtonDrags(combos, std::move(tap));
    }
    platform::Handle addGlobalLeftDragMonitor(std::function<void()> monitor) override {
        return m_sim->addGlobalLeftDragMonitor(std::move(monitor));
    }
    platform::Handle addGlobalLeftUpMonitor(std::function<void()> monitor) override {
        return m_sim->addGlobalLeftUpMonitor(std::move(monitor));
    }
    KeyGrab grabKeys(const std::vector<KeyCombo>& combos, KeyTap tap) override {
        return m_sim->grabKeys(combos, std::move(tap));
    }

private:
    std::shared_ptr<platform::sim::SimInputMonitors> m_sim;
    platform::linuxbackend::QtInputMonitors m_qt{
        std::make_shared<platform::linuxbackend::XkbKeyboardLayout>(nullptr)};
};

// Counts the mouse presses and releases that reach it.
class MouseSink : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int releases = 0;

protected:
    // Does not call the base handler, which would ignore the event and let it travel on to the
    // parent widget. The event stays accepted here, and each press is counted once.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

class ShortcutRecorderTest : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // Set before the recorders are made, so the monitors they add go through the wrapper. It
        // keeps `sim.inputMonitors` inside, which lets a test still inject events there.
        platform::Services::set<platform::InputMonitors>(std::make_shared<QtLocalInput>(sim.inputMonitors));
        center().apply(settings->get(setting::shortcuts));
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        // The layout gives the recorders and the sink the window as parent, so these raw pointers
        // own nothing. The fixture's TearDown drops the window before the settings that the
        // recorders refer to.
        areaRecorder = new ShortcutRecorder(CaptureAction::area, *settings, center());
        recorder = new ShortcutRecorder(CaptureAction::record, *settings, center());
        sink = new MouseSink;
        sink->setMinimumSize(200, 80);
        column->addWidget(areaRecorder);
        column->addWidget(recorder);
        column->addWidget(sink);
        window->show();
        window->activateWindow();
        // `type` and `click` send to the native window, which exists once the widget has been
        // shown. If it is missing, the set-up fails and the test body is not run.
        ASSERT_TRUE(window->windowHandle());
    }

    ShortcutCenter& center() { return context().model<ShortcutCenter>(); }

    void type(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), pressed, modifiers);
    }
    // A button pressed and released over the sink, as the X server reports it to our window.
    void click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Positions sent to the native window are relative to it, so the sink's centre is mapped
        // first. Aiming at the sink also keeps the click off the recorders' own buttons.
        const QPoint at = sink->mapTo(window.get(), sink->rect().center());
        QTest::mousePress(window->windowHandle(), button, modifiers, at);
        QTest::mouseRelease(window->windowHandle(), button, modifiers, at);
    }

    ShortcutRecorder* areaRecorder = nullptr;
    ShortcutRecorder* recorder = nullptr;
    MouseSink* sink = nullptr;
};

TEST_F(ShortcutRecorderTest, KeysAndButtonsWhileRecording) {
    const Shortcut initial = key(26, control | shift);
    struct Case {
        const char* name;
        std::function<void()> input;
        bool stillRecording;
        bool beeps;
        std::optional<Shortcut> recorded; // the record action's shortcut afterwards
    };
    // In these rows a letter needs more than shift: Shift+A beeps and recording goes on, while
    // Ctrl+A is stored as key 0 with control. Function keys and help pass alone. A left click or
    // button 1 is passed over without a beep, and Escape cancels only when it comes without a
    // modifier.
    const Case cases[] = {
        {"escape alone cancels", [this] { type(Qt::Key_Escape); }, false, false, initial},
        {"command escape is a shortcut", [this] { type(Qt::Key_Escape, Qt::MetaModifier); }, false, false,
         key(53, command)},
        {"a letter alone beeps", [this] { type(Qt::Key_A); }, true, true, initial},
        {"shift is not enough", [this] { type(Qt::Key_A, Qt::ShiftModifier); }, true, true, initial},
        {"control and a letter", [this] { type(Qt::Key_A, Qt::ControlModifier); }, false, false,
         key(0, control)},
        {"a function key alone", [this] { type(Qt::Key_F5); }, false, false, key(96, 0)},
        {"help alone", [this] { type(Qt::Key_Help); }, false, false, key(114, 0)},
        {"option and a function key", [this] { type(Qt::Key_F5, Qt::AltModifier); }, false, false,
         key(96, option)},
        {"caps lock and the function flag are dropped",
         [this] {
             // Injected through the simulation to carry modifier bits that must not be stored: of
             // the three flags only control is kept, so the result equals the plain Ctrl+A row.
             // Draining the scheduler lets the press be handled before the checks.
             sim.inputMonitors->pressKey(0, control | capsLock | 0x800000);
             sim.scheduler->drain();
         },
         false, false, key(0, control)},
        {"the back button", [this] { click(Qt::BackButton); }, false, false, mouse(3, 0)},
        {"option and the forward button", [this] { click(Qt::ForwardButton, Qt::AltModifier); }, false, false,
         mouse(4, option)},
        {"the middle button", [this] { click(Qt::MiddleButton); }, false, false, mouse(2, 0)},
        {"a left click is no shortcut", [this] { click(Qt::LeftButton); }, true, false, initial},
        {"other mouse reporting button 1",
         [this] {
             sim.inputMonitors->pressOtherMouse(1);
             sim.scheduler->drain();
         },
         true, false, initial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same shortcut, as the previous one may have stored its own.
        // Beeps add up over the whole test, so only the difference counts.
        settings->setShortcut(initial, CaptureAction::record);
        const int beepsBefore = sim.sound->beeps;
        recorder->mainButton()->click();
        ASSERT_TRUE(recorder->isRecording());
        c.input();
        EXPECT_EQ(recorder->isRecording(), c.stillRecording);
        EXPECT_EQ(center().isSuspended(), c.stillRecording);
        EXPECT_EQ(sim.sound->beeps - beepsBefore, c.beeps ? 1 : 0);
        EXPECT_EQ(recorder->current(), c.recorded);
        // The main button is a toggle: without this click, a row that is still recording would
        // make the next row's click stop the recording instead of starting it.
        if (recorder->isRecording())
            recorder->mainButton()->click();
        EXPECT_FALSE(center().isSuspended());
    }
}

TEST_F(ShortcutRecorderTest, ShowsTheShortcutAndRecordingState) {
    EXPECT_EQ(recorder->mainButton()->text(), "Ctrl+Shift+7");
    EXPECT_EQ(recorder->mainButton()->toolTip(), "Clique para gravar um novo atalho");
    EXPECT_TRUE(recorder->removeButton()->isVisible());
    EXPECT_EQ(recorder->removeButton()->toolTip(), "Remover atalho");

    recorder->mainButton()->click();
    EXPECT_EQ(recorder->mainButton()->text(), "Tecla ou botão do mouse…");
    EXPECT_EQ(recorder->mainButton()->toolTip(),
              "Pressione a combinação, uma tecla F, ou clique aqui com o botão extra do mouse. Esc cancela.");
    EXPECT_FALSE(recorder->removeButton()->isVisible());
    // The label counts buttons one higher than the stored number: the back button is stored as 3
    // and shown as "Botão 4".
    click(Qt::BackButton, Qt::AltModifier);
    EXPECT_EQ(recorder->mainButton()->text(), "Alt+Botão 4 do mouse");

    recorder->removeButton()->click();
    EXPECT_EQ(recorder->current(), std::nullopt);
    EXPECT_EQ(recorder->mainButton()->text(), "Nenhum");
    EXPECT_FALSE(recorder->removeButton()->isVisible());
}

TEST_F(ShortcutRecorderTest, RecordingTakesTheShortcutsOutOfForceAndTheComboFromItsAction) {
    ASSERT_EQ(sim.hotKeys->grabs().size(), 6u);
    recorder->mainButton()->click();
    EXPECT_TRUE(sim.hotKeys->grabs().empty());

    // The area capture's own combination is recorded, not run.
    type(Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
    // The combination moves from one action to the other. Area is left with none and record swaps
    // its old shortcut for this one, so the six grabs become five.
    EXPECT_EQ(recorder->current(), key(21, control | shift));
    EXPECT_EQ(areaRecorder->current(), std::nullopt);
    EXPECT_EQ(areaRecorder->mainButton()->text(), "Nenhum");
    EXPECT_EQ(sim.hotKeys->grabs().size(), 5u) << "the map is in force again";

    // A second click on the button stops without a change and puts the map back in force.
    recorder->mainButton()->click();
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    recorder->mainButton()->click();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->current(), key(21, control | shift));
    EXPECT_EQ(sim.hotKeys->grabs().size(), 5u);
}

TEST_F(ShortcutRecorderTest, ARecordedButtonNeitherPressesNorReleasesOnTheWindow) {
    click(Qt::BackButton);
    EXPECT_EQ(sink->presses, 1) << "idle, the button reaches the window";
    EXPECT_EQ(sink->releases, 1);

    recorder->mainButton()->click();
    // Both counts stay at the 1 from the idle click. Swallowing the press alone would hand the
    // window a release without its press, so the release is checked too.
    click(Qt::BackButton);
    EXPECT_EQ(recorder->current(), mouse(3, 0));
    EXPECT_EQ(sink->presses, 1);
    EXPECT_EQ(sink->releases, 1);
}

TEST_F(ShortcutRecorderTest, TwoRecordersKeepTheCentreSuspendedUntilBothStop) {
    recorder->mainButton()->click();
    areaRecorder->mainButton()->click();
    ASSERT_TRUE(recorder->isRecording() && areaRecorder->isRecording());

    // Suspension has to last while at least one recorder is active. If the first stop simply
    // resumed the center, the grabs would be back while the other recorder still waits for a
    // combination.
    recorder->mainButton()->click();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(center().isSuspended()) << "the other one still records";
    EXPECT_TRUE(sim.hotKeys->grabs().empty());

    // The newest recorder is the one typing reaches.
    type(Qt::Key_F6);
    EXPECT_EQ(areaRecorder->current(), key(97, 0));
    EXPECT_FALSE(center().isSuspended());
    EXPECT_EQ(sim.hotKeys->grabs().size(), 6u);
}

TEST_F(ShortcutRecorderTest, ARecorderLeavingTheScreenStopsRecording) {
    recorder->mainButton()->click();
    // Nothing is clicked or typed to end the recording. Were it to go on in a hidden window, the
    // center would stay suspended and the shortcuts would remain out of force.
    window->hide();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(center().isSuspended());
    EXPECT_EQ(sim.hotKeys->grabs().size(), 6u);
}

} // namespace
} // namespace orbel::vistrel::test
