/*
 * Checks how one shared colour panel is handed between editors. Opening it registers a callback
 * together with a QObject that stands for the editor, and replaces the receiver before it. Colours
 * then go to that callback until the editor is forgotten or destroyed, while the panel itself may
 * stay open.
 */
#include "VistrelKit/EditorViews/ColorPanelBridge.h"

#include "OrbelCore/AppContext.h"
#include "tests/support/SimTest.h"

#include <QColorDialog>

#include <vector>

namespace orbel::vistrel {
namespace {

class ColorPanelBridgeTest : public orbel::test::SimTest {
protected:
    ColorPanelBridge& bridge() { return context().model<ColorPanelBridge>(); }
    // The user picks a colour in the panel.
    void pick(const QColor& color) { bridge().panel()->setCurrentColor(color); }
};

TEST_F(ColorPanelBridgeTest, OpensOnTheCallersColourWithoutReportingItAsAPick) {
    QObject editor;
    std::vector<RGBA> received;
    bridge().open(
        RGBA::blue, [&](const RGBA& c) { received.push_back(c); }, &editor);

    ASSERT_NE(bridge().panel(), nullptr);
    EXPECT_TRUE(bridge().panel()->isVisible());
    // Compared as 8-bit values, because QColor equality also looks at the colour's spec and its
    // finer components.
    EXPECT_EQ(bridge().panel()->currentColor().rgba(), RGBA::blue.toColor().rgba());
    // Setting the opening colour also changes the panel's current colour, and that change must not
    // reach the editor as a pick.
    EXPECT_TRUE(received.empty());

    pick(QColor(10, 20, 30));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], RGBA::fromColor(QColor(10, 20, 30)));
}

TEST_F(ColorPanelBridgeTest, OnlyTheLastOpenerReceivesColours) {
    QObject first;
    QObject second;
    int toFirst = 0;
    int toSecond = 0;
    bridge().open(
        RGBA::red, [&](const RGBA&) { ++toFirst; }, &first);
    bridge().open(
        RGBA::green, [&](const RGBA&) { ++toSecond; }, &second);

    pick(QColor(1, 2, 3));
    EXPECT_EQ(toFirst, 0);
    EXPECT_EQ(toSecond, 1);
    // The first editor's forgetting (its window closing) must not cut off the second.
    bridge().forget(&first);
    pick(QColor(4, 5, 6));
    EXPECT_EQ(toSecond, 2);
}

TEST_F(ColorPanelBridgeTest, AClosedEditorReceivesNothingWhileThePanelStaysOpen) {
    int calls = 0;
    {
        // The inner scope destroys the editor without a call to forget, so the bridge has to
        // notice the destruction itself.
        QObject closedEditor;
        bridge().open(
            RGBA::red, [&](const RGBA&) { ++calls; }, &closedEditor);
    }
    EXPECT_FALSE(bridge().hasReceiver());
    pick(QColor(200, 100, 0));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bridge().panel()->isVisible());

    QObject open;
    bridge().open(
        RGBA::red, [&](const RGBA&) { ++calls; }, &open);
    // Here the editor is still alive, so this checks forget alone: the current receiver stops
    // getting colours.
    bridge().forget(&open);
    pick(QColor(0, 100, 200));
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace orbel::vistrel
