/*
 * Checks how the tools report a hotkey that is held by someone else. The simulated hotkey service
 * refuses the combinations listed in ownedElsewhere; the tests fill or clear that list, start a
 * tool and read the refusal back from its model or settings. Recording a shortcut is imitated by
 * changing a key between suspend and resume on the context's shared HotKeyCenter. One test follows
 * an already refused key through that cycle, the other records a key that is refused when the
 * centre resumes.
 */
#include "ColorPickerKit/ColorPickerModel.h"
#include "ColorPickerKit/ColorPickerTool.h"
#include "NewFileKit/NewFileSettings.h"
#include "NewFileKit/NewFileTool.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "PresentationKit/PresentationModel.h"
#include "PresentationKit/PresentationTool.h"
#include "tests/support/SimTest.h"
#include "window-snapping/WindowsModel.h"
#include "window-snapping/WindowsTool.h"

#include <functional>
#include <memory>

namespace orbel {
namespace {

using namespace platform::ModifierFlag;

// Every tool that keeps its keys in the shared centre shows a refused key as refused after a
// shortcut is recorded anywhere: recording parks every key and switches them back on after.
class ToolRefusalsTest : public test::SimTest {
protected:
    // The loop calls start twice per case, so start must build a fresh tool each time. The record
    // and warned callbacks reach into that tool and are valid only between start and stop.
    struct Case {
        const char* name;
        // Starts the tool and answers the combination of the key whose warning is watched.
        std::function<KeyCombo(AppContext&)> start;
        // What the user records while the centre is suspended: another key of the tool, or the
        // watched key itself.
        std::function<void(AppContext&)> record;
        std::function<bool(AppContext&)> warned;
        std::function<void()> stop;
    };

    // The change happens while the centre is suspended, so the new key is first asked for by
    // resume. An empty change leaves a plain suspend and resume.
    void record(const std::function<void()>& change) {
        HotKeyCenter& center = context().hotKeys();
        center.suspend();
        change();
        center.resume();
    }
};

TEST_F(ToolRefusalsTest, ARefusedKeyStaysMarkedAfterAnotherShortcutIsRecorded) {
    sim.permissions->setAccessibilityTrusted(true);
    // The callbacks capture these pointers by reference: start fills one, stop empties it again.
    // They must outlive the cases that use them.
    std::unique_ptr<windows::WindowsTool> windowsTool;
    std::unique_ptr<presentation::PresentationTool> presentationTool;
    const Case cases[] = {
        {"window snapping, another layout recorded",
         [&](AppContext& context) {
             // The user's own key, so that no free one is chosen in its place.
             const KeyCombo maximize = *windows::WindowsModel::defaultHotKey(windows::WindowLayout::maximize);
             // Bound before the tool exists, so that its start already asks for this exact key.
             context.model<windows::WindowsModel>().binding(windows::WindowLayout::maximize).set(maximize);
             windowsTool = std::make_unique<windows::WindowsTool>(context);
             windowsTool->start();
             return maximize;
         },
         [&](AppContext&) {
             windowsTool->model().binding(windows::WindowLayout::center).set(KeyCombo(8, control | shift));
         },
         [&](AppContext&) {
             return windowsTool->model().failedHotKeys().contains(windows::WindowLayout::maximize);
         },
         [&] { windowsTool.reset(); }},
        {"presentation, the loupe recorded while the toggle is refused",
         [&](AppContext& context) {
             presentationTool = std::make_unique<presentation::PresentationTool>(context);
             presentationTool->start();
             return presentation::PresentationModel::defaultToggle();
         },
         [&](AppContext&) { presentationTool->model().setLoupeHotKey(KeyCombo(6, control | shift)); },
         [&](AppContext&) { return presentationTool->model().toggleFailed(); },
         [&] { presentationTool.reset(); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        sim.hotKeys->ownedElsewhere.clear();
        const KeyCombo watched = each.start(context());
        EXPECT_FALSE(each.warned(context()));
        // The tool is gone before the key is marked as held elsewhere, so it is the second start
        // that meets the refusal.
        each.stop();
        sim.hotKeys->ownedElsewhere = {{watched.keyCode, watched.modifierFlags()}};
        each.start(context());
        EXPECT_TRUE(each.warned(context()));
        record([&] { each.record(context()); });
        EXPECT_TRUE(each.warned(context())) << "the key is still held elsewhere";
        sim.hotKeys->ownedElsewhere.clear();
        // Nothing is recorded here, which shows that resume alone asks again for a refused key and
        // clears its mark.
        record([] {});
        EXPECT_FALSE(each.warned(context())) << "let go elsewhere, taken at the next resume";
        each.stop();
    }
}

TEST_F(ToolRefusalsTest, AKeyRecordedOnAToolsPageAndRefusedAtResumeIsMarked) {
    // Held elsewhere from the start, yet the colour picker and new file tools begin unmarked,
    // because the key is not theirs until it is recorded.
    const KeyCombo held(17, control | option | shift);
    sim.hotKeys->ownedElsewhere = {{held.keyCode, held.modifierFlags()}};
    {
        colorpicker::ColorPickerTool tool(context());
        tool.start();
        EXPECT_FALSE(tool.model().hotKeyFailed());
        record([&] { tool.model().setHotKey(held); });
        EXPECT_TRUE(tool.model().hotKeyFailed()) << "colour picker";
        tool.stop();
    }
    {
        newfile::NewFileTool tool(context());
        tool.start();
        EXPECT_FALSE(tool.settings().hotKeyFailed());
        record([&] { tool.settings().setHotKey(held); });
        EXPECT_TRUE(tool.settings().hotKeyFailed()) << "new file";
        tool.stop();
    }
    {
        windows::WindowsTool tool(context());
        tool.start();
        record([&] { tool.model().binding(windows::WindowLayout::center).set(held); });
        // Comparing the whole set also proves that no other layout is marked along with the
        // recorded one.
        EXPECT_EQ(tool.model().failedHotKeys(), std::set{windows::WindowLayout::center}) << "window snapping";
        tool.stop();
    }
}

} // namespace
} // namespace orbel
