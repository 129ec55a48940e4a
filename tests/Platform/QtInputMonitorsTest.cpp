/*
 * Checks how key monitors stand between incoming keys and Qt's own handling. The fixture shows a
 * window with a focused KeySink and an application-wide Ctrl+B action. The tests add monitors,
 * click keys at the window, then compare what the monitors recorded, how often the shortcut ran
 * and what the sink got. A swallowed key must reach neither of the last two.
 */
#include "Platform/Linux/QtInputMonitors.h"
#include "Platform/Linux/XkbKeyboardLayout.h"

#include <QAction>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

using Disposition = InputMonitors::Disposition;

// A focused widget that keeps the keys it gets.
class KeySink : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        event->accept();
    }
};

class QtInputMonitorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        sink = new KeySink(&window);
        sink->setFocusPolicy(Qt::StrongFocus);
        shortcut = new QAction(&window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
        shortcut->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(shortcut);
        QObject::connect(shortcut, &QAction::triggered, [this] { ++shortcutRuns; });
        window.show();
        window.activateWindow();
        sink->setFocus();
        // The native window exists only once the widget has been shown, and click() needs it.
        ASSERT_TRUE(window.windowHandle());
    }

    // Keys enter at the native window, so shortcuts and focus decide whether sink gets them. A
    // modifier is pressed as a key of its own: Ctrl+B also delivers Key_Control.
    void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }

    QWidget window;
    KeySink* sink = nullptr;
    QAction* shortcut = nullptr;
    int shortcutRuns = 0;
    QtInputMonitors monitors{std::make_shared<XkbKeyboardLayout>(nullptr)};
    std::vector<KeyEvent> seen;
};

TEST_F(QtInputMonitorsTest, ASwallowingMonitorKeepsKeysFromWidgetsAndShortcuts) {
    auto handle = monitors.addLocalKeyMonitor([&](const KeyEvent& key) {
        seen.push_back(key);
        return Disposition::swallow;
    });
    click(Qt::Key_B, Qt::ControlModifier);
    click(Qt::Key_X);
    EXPECT_EQ(shortcutRuns, 0);
    // The control key going down on its own is not a key press for the monitors.
    EXPECT_EQ(sink->keys, std::vector<int>{Qt::Key_Control});
    ASSERT_EQ(seen.size(), 2u) << "each key is offered once";
    // keyCode is not Qt's key value: B is reported as 11 and X as 7.
    EXPECT_EQ(seen[0].keyCode, 11);
    EXPECT_EQ(seen[0].modifiers, ModifierFlag::control);
    EXPECT_EQ(seen[1].keyCode, 7);
    EXPECT_EQ(seen[1].modifiers, 0u);
}

TEST_F(QtInputMonitorsTest, APassingMonitorSeesKeysThatStillArrive) {
    auto handle = monitors.addLocalKeyMonitor([&](const KeyEvent& key) {
        seen.push_back(key);
        return Disposition::pass;
    });
    click(Qt::Key_B, Qt::ControlModifier);
    click(Qt::Key_X);
    EXPECT_EQ(shortcutRuns, 1);
    // B is absent because the shortcut consumed it; X has no shortcut and goes to the focused
    // widget.
    EXPECT_EQ(sink->keys, (std::vector<int>{Qt::Key_Control, Qt::Key_X}));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(QtInputMonitorsTest, TheNewestMonitorIsAskedFirstAndModifierKeysAloneAreNotOffered) {
    std::vector<int> order;
    auto older = monitors.addLocalKeyMonitor([&](const KeyEvent&) {
        order.push_back(1);
        return Disposition::pass;
    });
    auto newer = monitors.addLocalKeyMonitor([&](const KeyEvent&) {
        order.push_back(2);
        return Disposition::swallow;
    });
    click(Qt::Key_Control);
    click(Qt::Key_Meta);
    EXPECT_TRUE(order.empty());
    click(Qt::Key_X);
    // The newer monitor swallows X, so the older is not asked. Once the newer is released, the
    // second X adds 1 and, being passed, arrives in sink.
    EXPECT_EQ(order, std::vector<int>{2});
    newer.release();
    click(Qt::Key_X);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(sink->keys, (std::vector<int>{Qt::Key_Control, Qt::Key_Meta, Qt::Key_X}));
}

TEST_F(QtInputMonitorsTest, AMonitorMayRemoveItselfWhileHandlingAKey) {
    // Declared before the monitor is added so that the callback can capture it by reference and
    // release it during its own call.
    Handle handle;
    handle = monitors.addLocalKeyMonitor([&](const KeyEvent& key) {
        seen.push_back(key);
        handle.release();
        return Disposition::swallow;
    });
    click(Qt::Key_Escape);
    click(Qt::Key_Escape);
    // The first Escape stays swallowed although its monitor was removed before answering; the
    // second meets no monitor and reaches sink.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].keyCode, 53);
    EXPECT_EQ(sink->keys, std::vector<int>{Qt::Key_Escape});
}

} // namespace
} // namespace orbel::platform::linuxbackend
