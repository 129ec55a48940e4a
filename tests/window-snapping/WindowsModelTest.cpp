/*
 * Checks how the tool's settings are read from a preference suite, corrected and written back. A
 * test fills the suite first and then builds a model over the same context, since stored values
 * are read through the model. Bad shortcuts and bad values of other kinds are treated differently:
 * a broken shortcut entry means no shortcut, while other settings of the wrong type fall back to
 * their default. Setters write to the suite and report through a signal and two callbacks, which
 * do not fire under the same conditions.
 */
#include "window-snapping/WindowsModel.h"
#include "window-snapping/WindowsInfo.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"
#include "tests/support/SimTest.h"

#include <QSignalSpy>

using namespace orbel;
using namespace orbel::windows;

class WindowsModelTest : public orbel::test::SimTest {
protected:
    // The same suite the model uses, so a test can plant raw values under it and see exactly what
    // a setter stored.
    platform::PreferenceSuite& suite() { return *context().defaults(kToolId); }
};

TEST_F(WindowsModelTest, EmptySuiteGivesTheDefaults) {
    WindowsModel model(context());
    EXPECT_EQ(model.hotKeys().size(), 18u);
    for (WindowLayout layout : allCases<WindowLayout>())
        EXPECT_EQ(model.hotKey(layout), WindowsModel::defaultHotKey(layout))
            << rawValue(layout).toStdString();
    // Literal values on top of the loop above, which would still pass if the default table itself
    // changed. The first two share key 123 and differ only in modifiers, so they can both be
    // registered.
    EXPECT_EQ(model.hotKey(WindowLayout::leftHalf), KeyCombo(123, 0x0C0000));
    EXPECT_EQ(model.hotKey(WindowLayout::previousDisplay), KeyCombo(123, 0x1C0000));
    EXPECT_EQ(model.hotKey(WindowLayout::restore), KeyCombo(51, 0x0C0000));
    EXPECT_TRUE(model.dragEnabled());
    EXPECT_TRUE(model.resizeWithRightButton());
    EXPECT_EQ(model.dragModifiers(), DragModifiers::controlOption);
    EXPECT_EQ(model.gap(), 0);
    EXPECT_TRUE(model.failedHotKeys().empty());
}

TEST_F(WindowsModelTest, StoredValuesAndBadOnes) {
    struct Case {
        const char* name;
        QString key;
        QVariant stored;
        std::function<void(const WindowsModel&)> check;
    };
    // Types are matched strictly: the text "12" is not a gap of 12, and the number 0 does not
    // switch a boolean off. A gap of the right type is limited to 0 to 16 instead of rejected, so
    // 17 gives 16 and -8 gives 0. The 99999999999 case does not fit in 32 bits, so it must be
    // limited before any narrowing.
    const Case cases[] = {
        {"a stored shortcut", "hotKey.center", QVariantMap{{"keyCode", 9}, {"modifiers", 0x120000}},
         [](const WindowsModel& m) { EXPECT_EQ(m.hotKey(WindowLayout::center), KeyCombo(9, 0x120000)); }},
        {"\"none\" means no shortcut", "hotKey.center", QString("none"),
         [](const WindowsModel& m) { EXPECT_EQ(m.hotKey(WindowLayout::center), std::nullopt); }},
        {"a dictionary without modifiers", "hotKey.center", QVariantMap{{"keyCode", 9}},
         [](const WindowsModel& m) { EXPECT_EQ(m.hotKey(WindowLayout::center), std::nullopt); }},
        {"a number in place of a dictionary", "hotKey.center", 7,
         [](const WindowsModel& m) { EXPECT_EQ(m.hotKey(WindowLayout::center), std::nullopt); }},
        {"drag switched off", "dragEnabled", false,
         [](const WindowsModel& m) { EXPECT_FALSE(m.dragEnabled()); }},
        {"a text under a boolean key", "dragEnabled", QString("no"),
         [](const WindowsModel& m) { EXPECT_TRUE(m.dragEnabled()); }},
        {"a number under a boolean key", "resizeWithRightButton", 0,
         [](const WindowsModel& m) { EXPECT_TRUE(m.resizeWithRightButton()); }},
        {"known modifiers", "dragModifiers", QString("optionCommand"),
         [](const WindowsModel& m) { EXPECT_EQ(m.dragModifiers(), DragModifiers::optionCommand); }},
        {"unknown modifiers", "dragModifiers", QString("hyper"),
         [](const WindowsModel& m) { EXPECT_EQ(m.dragModifiers(), DragModifiers::controlOption); }},
        {"a gap", "gap", 12, [](const WindowsModel& m) { EXPECT_EQ(m.gap(), 12); }},
        {"a text under the gap", "gap", QString("12"), [](const WindowsModel& m) { EXPECT_EQ(m.gap(), 0); }},
        {"a gap wider than offered", "gap", qint64(99999999999),
         [](const WindowsModel& m) { EXPECT_EQ(m.gap(), 16); }},
        {"a gap just past the widest", "gap", 17, [](const WindowsModel& m) { EXPECT_EQ(m.gap(), 16); }},
        {"a negative gap", "gap", -8, [](const WindowsModel& m) { EXPECT_EQ(m.gap(), 0); }},
        {"the widest gap", "gap", 16, [](const WindowsModel& m) { EXPECT_EQ(m.gap(), 16); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value has to be in the suite before the model is built.
        suite().set(c.key, c.stored);
        WindowsModel model(context());
        c.check(model);
        // Several cases share a key and all share the suite, so a value left behind would leak
        // into later cases and into the check after the loop.
        suite().remove(c.key);
    }
    // Only the broken entry lost its shortcut.
    suite().set("hotKey.center", QString("none"));
    EXPECT_EQ(WindowsModel(context()).hotKey(WindowLayout::leftHalf),
              WindowsModel::defaultHotKey(WindowLayout::leftHalf));
}

TEST_F(WindowsModelTest, AssignmentsAreStoredAndSignalledOnlyWhenTheyChange) {
    WindowsModel model(context());
    // Counts the signal apart from the callbacks: the signal is for real changes, the callbacks
    // for assignments.
    QSignalSpy changed(&model, &WindowsModel::changed);
    int dragCalls = 0;
    int hotKeyCalls = 0;
    model.onDragChange = [&] { ++dragCalls; };
    model.onHotKeysChange = [&] { ++hotKeyCalls; };

    model.setDragModifiers(DragModifiers::controlOptionCommand);
    // The same value again: the signal stays at 1, but onDragChange runs a second time. Code
    // hooked to that callback must therefore cope with being called when nothing is different.
    model.setDragModifiers(DragModifiers::controlOptionCommand);
    EXPECT_EQ(suite().string("dragModifiers"), QString("controlOptionCommand"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dragCalls, 2);

    model.setGap(8);
    EXPECT_EQ(suite().integer("gap"), 8);
    // The gap has no part in dragging, so the drag callback stays at 2.
    EXPECT_EQ(dragCalls, 2);

    // Clearing is stored as the text "none" instead of removing the key, because a missing key
    // would bring the default shortcut back at the next load.
    model.binding(WindowLayout::topLeft).set(std::nullopt);
    EXPECT_EQ(suite().string("hotKey.topLeft"), QString("none"));
    EXPECT_EQ(model.binding(WindowLayout::topLeft).get(), std::nullopt);
    EXPECT_EQ(hotKeyCalls, 1);

    // A new model reads back what the old one wrote.
    WindowsModel reloaded(context());
    EXPECT_EQ(reloaded.dragModifiers(), DragModifiers::controlOptionCommand);
    EXPECT_EQ(reloaded.gap(), 8);
    EXPECT_EQ(reloaded.hotKey(WindowLayout::topLeft), std::nullopt);
}
