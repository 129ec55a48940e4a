#include "clipboard-history/AmbrixTool.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipCard.h"
#include "clipboard-history/HistoryPanelWindow.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/HistoryView.h"
#include "clipboard-history/PanelController.h"

#include "Platform/Linux/AtspiTextCaret.h"
#include "Platform/Linux/LinuxAppInfo.h"
#include "Platform/Linux/LinuxHotKeys.h"
#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Linux/LinuxPasteboard.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/LinuxScreens.h"
#include "Platform/Linux/LinuxSyntheticInput.h"
#include "Platform/Linux/QtInputMonitors.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11Permissions.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Services.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RootScreenshot.h"
#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XTestClient.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>
#include <iostream>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;
namespace linuxbackend = platform::linuxbackend;

constexpr xcb_keysym_t kShiftL = 0xffe1;
constexpr xcb_keysym_t kSuperL = 0xffeb;
constexpr xcb_keysym_t kLowerV = 0x0076;
constexpr xcb_keysym_t kDown = 0xff54;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kEscape = 0xff1b;

// The panel's gaps from the caret and the mouse, in pixels at scale 1.
constexpr int kCaretGapX = 12;
constexpr int kCaretGap = 6;
constexpr int kMouseGap = 2;
constexpr int kTolerance = 3;
// Qt's accessible line edit measures its characters from the field's edge, not from where its
// text starts inside the frame and margin: the caret it reports is a few pixels to the left.
constexpr int kToleranceX = 5;

// How many times the panel is opened in search of one whose read of the caret got an answer.
constexpr int kOpensForAnAnsweredCaret = 5;

// The caret as the panel reads it, keeping whether its latest read got an answer.
class ObservedCaret final : public platform::TextCaret {
public:
    explicit ObservedCaret(std::shared_ptr<platform::TextCaret> caret) : m_caret(std::move(caret)) {}
    std::optional<QRectF> caretRect(qint64 pid, std::chrono::milliseconds timeout) override {
        std::optional<QRectF> rect = m_caret->caretRect(pid, timeout);
        latestAnswered = rect.has_value();
        return rect;
    }
    std::optional<bool> latestAnswered; // none before the first read

private:
    std::shared_ptr<platform::TextCaret> m_caret;
};

// libatspi starts once per process, so each of these tests needs a process of its own, as CTest
// gives it.
// The clipboard tool on the real X server: its shortcut, clipboard, caret, windows and keys go
// through the Linux backends; a text field in another program, exposed through AT-SPI on an
// accessibility bus of the test's own, reports its caret and its text on its output. Everything
// the test checks about our panel it reads through an X connection of its own.
class X11HistoryPanelTest : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        ASSERT_NE(linuxbackend::X11Connection::get(), nullptr) << "these tests need the xcb platform";
        ASSERT_TRUE(outside.connected());
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "needs dbus-daemon";
        ASSERT_TRUE(bus.startAsSession());

        auto scheduler = std::make_shared<linuxbackend::LinuxScheduler>();
        auto screens = std::make_shared<linuxbackend::LinuxScreens>();
        auto layout = std::make_shared<linuxbackend::XkbKeyboardLayout>(sim.log);
        platform::Services::set<platform::Scheduler>(scheduler);
        platform::Services::set<platform::AppInfo>(std::make_shared<linuxbackend::LinuxAppInfo>());
        platform::Services::set<platform::Screens>(screens);
        platform::Services::set<platform::OwnWindows>(std::make_shared<linuxbackend::LinuxOwnWindows>());
        platform::Services::set<platform::KeyboardLayout>(layout);
        platform::Services::set<platform::InputMonitors>(
            std::make_shared<linuxbackend::QtInputMonitors>(layout));
        platform::Services::set<platform::HotKeys>(std::make_shared<linuxbackend::LinuxHotKeys>(sim.log));
        platform::Services::set<platform::Permissions>(std::make_shared<linuxbackend::X11Permissions>());
        platform::Services::set<platform::Pasteboard>(
            std::make_shared<linuxbackend::LinuxPasteboard>(scheduler, sim.log));
        platform::Services::set<platform::SyntheticInput>(
            std::make_shared<linuxbackend::LinuxSyntheticInput>(sim.log));
        caret = std::make_shared<linuxbackend::AtspiTextCaret>(screens, sim.log);
        panelCaret = std::make_shared<ObservedCaret>(caret);
        platform::Services::set<platform::TextCaret>(panelCaret);
    }
    void TearDown() override {
        tool.reset();
        for (QProcess* process : programs) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
        test::SimTest::TearDown();
    }

    QProcess*
    startProgram(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        auto* process = new QProcess;
        programs << process;
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(5000)) << program.toStdString();
        return process;
    }

    // The text field's program with its window's top-left corner there; waits until it is the
    // active window with its caret in the field.
    void startField(const QPoint& corner, bool accessible) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        if (accessible)
            environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        field = startProgram(TEXT_FIELD_TEST_WINDOW,
                             {QString::number(corner.x()), QString::number(corner.y())}, environment);
        QStringList ready;
        ASSERT_TRUE(test::waitFor(
            [&] {
                readField();
                return !(ready = lineFromField("ready ").split(' ')).isEmpty() && ready.size() == 5;
            },
            10000))
            << "the test window did not become active";
        fieldWindow = ready[0].toUInt();
        fieldCaret = QRect(ready[1].toInt(), ready[2].toInt(), ready[3].toInt(), ready[4].toInt());
    }
    void readField() {
        while (field && field->canReadLine())
            fieldOutput << QString::fromUtf8(field->readLine()).trimmed();
    }
    // The latest line the field's program wrote with that start, without it.
    QString lineFromField(const QString& start) {
        for (auto it = fieldOutput.crbegin(); it != fieldOutput.crend(); ++it) {
            if (it->startsWith(start))
                return it->mid(start.size());
        }
        return {};
    }

    void startTool() {
        tool = std::make_unique<AmbrixTool>(context());
        tool->start();
        ASSERT_TRUE(tool->settings().hotKeyRegistered()) << "the shortcut was not taken";
    }
    // Each text copied by xclip, in order, and seen by the tool's monitor.
    void copy(const QStringList& texts) {
        for (const QString& text : texts) {
            QProcess* xclip = startProgram("xclip", {"-selection", "clipboard", "-quiet", "-i"});
            xclip->write(text.toUtf8());
            xclip->closeWriteChannel();
            ASSERT_TRUE(test::waitFor(
                [&] {
                    const QList<ClipItem> items = tool->store().items();
                    return !items.isEmpty() && items.front().text == text;
                },
                10000))
                << "not recorded: " << text.toStdString();
        }
    }
    // The field's program is on the accessibility bus with its caret in the field.
    bool caretReadable() {
        return test::waitFor([&] { return caret->caretRect(field->processId(), 500ms).has_value(); }, 10000);
    }

    // The tool with these entries copied, and the field's program in front with its window there.
    void prepare(const QStringList& copies, const QPoint& corner, bool accessible) {
        ASSERT_NO_FATAL_FAILURE(startTool());
        ASSERT_NO_FATAL_FAILURE(copy(copies));
        ASSERT_NO_FATAL_FAILURE(startField(corner, accessible));
        if (accessible) {
            ASSERT_TRUE(caretReadable()) << "the field is not on the accessibility bus";
        }
    }
    bool openWithShortcut() {
        return outside.type({kShiftL, kSuperL, kLowerV}) && test::waitFor([&] { return panelOpen(); });
    }
    // Opens the panel with the shortcut, again while its read of the caret got no answer: the panel
    // gives the field's program a bound for each question and opens at the mouse past it, which a
    // loaded machine can make the field's program miss. A panel that never asked is left to the
    // caller's checks of where it opened.
    bool openWithAnsweredCaret() {
        for (int open = 1; open <= kOpensForAnAnsweredCaret; ++open) {
            panelCaret->latestAnswered.reset();
            if (!openWithShortcut())
                return false;
            if (panelCaret->latestAnswered != false)
                return true;
            std::cout << "open " << open << ": the field's program did not answer the panel's read of its caret\n";
            if (!outside.type({kEscape}) ||
                !test::waitFor([&] { return !panelShown() && outside.canGrabKeyboard(); }))
                return false;
        }
        return false;
    }
    // The shortcut's keys going down, or up in the reverse order.
    bool shortcutKeys(bool down) {
        const std::vector<xcb_keysym_t> keys{kShiftL, kSuperL, kLowerV};
        bool typed = true;
        if (down) {
            for (xcb_keysym_t key : keys)
                typed = outside.keySymbol(key, true) && typed;
        } else {
            for (auto key = keys.rbegin(); key != keys.rend(); ++key)
                typed = outside.keySymbol(*key, false) && typed;
        }
        return typed;
    }
    // Entries straight into the history, the last one newest.
    void addEntries(int count) {
        for (int i = 0; i < count; ++i) {
            Capture capture;
            capture.text = QString("entrada %1").arg(i);
            capture.payload.items = {{{"public.utf8-plain-text", capture.text->toUtf8()}}};
            capture.hash = QString::number(i);
            tool->store().add(capture);
        }
    }
    bool fieldShows(const QString& text) {
        return test::waitFor([&] {
            readField();
            return lineFromField("text ") == text;
        });
    }

    QWidget* panelWindow() {
        auto* controller = dynamic_cast<PanelController*>(tool->historyPanel());
        return controller ? controller->window() : nullptr;
    }
    bool panelShown() {
        QWidget* panel = panelWindow();
        if (!panel)
            return false;
        using Attributes = xcb_get_window_attributes_reply_t;
        std::unique_ptr<Attributes, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(
                outside.connection(),
                xcb_get_window_attributes(outside.connection(), xcb_window_t(panel->winId())), nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Shown, and holding the keyboard so that the keys typed next are the panel's.
    bool panelOpen() { return panelShown() && !outside.canGrabKeyboard(); }
    // The panel window's rectangle on the root window, as the X server has it.
    QRect panelOnScreen() {
        const auto window = xcb_window_t(panelWindow()->winId());
        xcb_connection_t* connection = outside.connection();
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
            xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, outside.root(), 0, 0), nullptr),
            &std::free);
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    xcb_window_t activeWindow() {
        xcb_connection_t* connection = outside.connection();
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 18, "_NET_ACTIVE_WINDOW"),
                                  nullptr),
            &std::free);
        if (!atom)
            return XCB_NONE;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, outside.root(), atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        if (!property || xcb_get_property_value_length(property.get()) < 4)
            return XCB_NONE;
        return *static_cast<xcb_window_t*>(xcb_get_property_value(property.get()));
    }
    // The caret's horizontal place: the middle of the rectangle the field reports, which is the
    // caret line with a margin on either side.
    int caretX() const { return fieldCaret.x() + fieldCaret.width() / 2; }

    test::XTestClient outside;
    test::PrivateSessionBus bus;
    std::shared_ptr<linuxbackend::AtspiTextCaret> caret;
    std::shared_ptr<ObservedCaret> panelCaret;
    std::unique_ptr<AmbrixTool> tool;
    QList<QProcess*> programs;
    QProcess* field = nullptr;
    QStringList fieldOutput;
    xcb_window_t fieldWindow = XCB_NONE;
    QRect fieldCaret;
};

TEST_F(X11HistoryPanelTest, TheShortcutOpensThePanelBelowTheCaretAndReturnPastesTheChosenEntry) {
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro", "segundo", "terceiro"}, QPoint(200, 150), true));
    const QImage before = test::rootScreenshot(home(), "before-panel");

    ASSERT_TRUE(openWithAnsweredCaret()) << "⇧⌘V did not open the panel, or never with its caret read";
    const QRect panel = panelOnScreen();
    EXPECT_EQ(panel.size(), QSize(400, 560));
    EXPECT_NEAR(panel.left(), caretX() - kCaretGapX, kToleranceX);
    EXPECT_NEAR(panel.top(), fieldCaret.bottom() + 1 + kCaretGap, kTolerance)
        << "caret " << testing::PrintToString(fieldCaret);
    EXPECT_EQ(activeWindow(), fieldWindow) << "the panel took the active window";
    // On the screen as another program sees it: painted over what was there, except for the
    // rounded corners, which show what is behind.
    ASSERT_FALSE(before.isNull());
    QImage shown;
    ASSERT_TRUE(test::waitFor([&] {
        shown = test::rootScreenshot(home(), "panel-below-caret");
        return !shown.isNull() && shown.pixel(panel.center()) != before.pixel(panel.center());
    })) << "the panel is not painted";
    const QPoint corner = panel.topLeft() + QPoint(1, 1);
    EXPECT_EQ(shown.pixel(corner), before.pixel(corner)) << "the corner is not see-through";

    // The newest entry is selected; one down is the one before it.
    ASSERT_TRUE(outside.type({kDown}));
    ASSERT_TRUE(outside.type({kReturn}));
    EXPECT_TRUE(fieldShows(QString::fromUtf8("Olá segundomundo")))
        << "the field has: " << lineFromField("text ").toStdString();
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(outside.canGrabKeyboard()) << "the panel kept the keyboard";
    EXPECT_EQ(activeWindow(), fieldWindow);
}

TEST_F(X11HistoryPanelTest, ShiftReturnPastesPlainTextWhileTheUserStillHoldsShift) {
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro"}, QPoint(200, 150), true));

    ASSERT_TRUE(openWithShortcut()) << "⇧⌘V did not open the panel";
    // Shift held through the paste would make Ctrl+V another chord.
    ASSERT_TRUE(outside.keySymbol(kShiftL, true));
    ASSERT_TRUE(outside.type({kReturn}));
    EXPECT_TRUE(fieldShows(QString::fromUtf8("Olá primeiromundo")))
        << "the field has: " << lineFromField("text ").toStdString();
    outside.keySymbol(kShiftL, false);
}

TEST_F(X11HistoryPanelTest, NearTheBottomOfTheScreenThePanelOpensAboveTheCaret) {
    ASSERT_NO_FATAL_FAILURE(
        prepare({"primeiro"}, QPoint(200, outside.screen()->height_in_pixels - 120), true));

    ASSERT_TRUE(openWithAnsweredCaret()) << "⇧⌘V did not open the panel, or never with its caret read";
    const QRect panel = panelOnScreen();
    EXPECT_NEAR(panel.left(), caretX() - kCaretGapX, kToleranceX);
    EXPECT_NEAR(panel.bottom() + 1, fieldCaret.top() - kCaretGap, kTolerance)
        << "caret " << testing::PrintToString(fieldCaret);
}

TEST_F(X11HistoryPanelTest, WithoutAnAccessibilityBusThePanelOpensAtTheMouse) {
    // A session bus address that leads nowhere: no accessibility bus behind it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro"}, QPoint(200, 150), false));
    const QPoint mouse(700, 300);
    outside.pointerTo(mouse.x(), mouse.y());

    ASSERT_TRUE(openWithShortcut()) << "⇧⌘V did not open the panel";
    EXPECT_EQ(panelOnScreen().topLeft(), mouse + QPoint(kMouseGap, kMouseGap));
    EXPECT_TRUE(sim.log->contains("sem barramento de acessibilidade"));
}

TEST_F(X11HistoryPanelTest, EveryPressOfTheShortcutOpensOrClosesThePanel) {
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro"}, QPoint(200, 150), false));
    for (int press = 1; press <= 4; ++press) {
        const bool opens = press % 2 == 1;
        ASSERT_TRUE(shortcutKeys(true));
        // The keys go up only once the panel has taken or given back the keyboard, so the
        // release of the closing press goes to the field's window.
        ASSERT_TRUE(test::waitFor([&] {
            return opens ? panelOpen() : !panelShown() && outside.canGrabKeyboard();
        })) << "press "
            << press << (opens ? " did not open the panel" : " did not close the panel");
        ASSERT_TRUE(shortcutKeys(false));
    }
}

TEST_F(X11HistoryPanelTest, WalkingDownAFortyEntryHistoryKeepsThePanelOpen) {
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro"}, QPoint(200, 150), false));
    addEntries(40);
    ASSERT_TRUE(openWithShortcut()) << "⇧⌘V did not open the panel";
    auto* controller = dynamic_cast<PanelController*>(tool->historyPanel());
    const QList<ClipItem> visible = controller->model().visibleItems();
    constexpr int kSteps = 20;
    for (int step = 0; step < kSteps; ++step)
        ASSERT_TRUE(outside.type({kDown}));
    ASSERT_TRUE(test::waitFor([&] { return controller->model().selectedID() == visible[kSteps].id; }));
    EXPECT_TRUE(panelOpen());
    const auto& cards = static_cast<HistoryPanelWindow*>(panelWindow())->view().cards();
    ASSERT_GT(cards.size(), std::size_t(kSteps));
    EXPECT_TRUE(cards[kSteps]->isSelected());
    EXPECT_FALSE(cards[kSteps]->visibleRegion().isEmpty()) << "the selected card is out of sight";
}

TEST_F(X11HistoryPanelTest, DraggingTheHeaderMovesThePanelWhichReopensThereWhenAsked) {
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro"}, QPoint(200, 150), false));
    outside.pointerTo(300, 200);
    ASSERT_TRUE(openWithShortcut()) << "⇧⌘V did not open the panel";
    const QRect opened = panelOnScreen();
    const QPoint grip = opened.topLeft() + QPoint(120, 22);
    outside.drag(grip, grip + QPoint(150, 90));
    ASSERT_TRUE(test::waitFor([&] {
        return panelOnScreen().topLeft() == opened.topLeft() + QPoint(150, 90);
    })) << "the panel is at "
        << testing::PrintToString(panelOnScreen());
    EXPECT_TRUE(panelOpen()) << "the drag closed the panel";
    const auto stored = tool->settings().lastPanelTopLeft();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(platform::service<platform::Screens>().toQt(*stored), panelOnScreen().topLeft());

    ASSERT_TRUE(outside.type({kEscape}));
    ASSERT_TRUE(test::waitFor([&] { return !panelShown(); }));
    tool->settings().setPanelPosition(PanelPosition::remembered);
    outside.pointerTo(700, 500);
    ASSERT_TRUE(openWithShortcut());
    EXPECT_EQ(panelOnScreen().topLeft(), opened.topLeft() + QPoint(150, 90));
}

TEST_F(X11HistoryPanelTest, DeletingFromACardsMenuKeepsThePanelOpenWithTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(prepare({"primeiro", "segundo"}, QPoint(200, 150), false));
    ASSERT_TRUE(openWithShortcut()) << "⇧⌘V did not open the panel";
    ClipCard* card = static_cast<HistoryPanelWindow*>(panelWindow())->view().cards()[0];
    ASSERT_EQ(card->item().text, "segundo");
    outside.pointerTo(card->mapToGlobal(QPoint(40, 20)));
    outside.click(3);
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    })) << "no context menu";
    QAction* remove = menu->actions().constLast();
    ASSERT_EQ(remove->text(), "Excluir");
    outside.pointerTo(menu->mapToGlobal(menu->actionGeometry(remove).center()));
    outside.click();
    ASSERT_TRUE(test::waitFor([&] { return tool->store().items().size() == 1; })) << "not deleted";
    EXPECT_TRUE(test::waitFor([&] { return panelOpen(); })) << "the panel closed or let go of the keyboard";
    EXPECT_TRUE(panelShown());
}

} // namespace
} // namespace orbel::ambrix
