/*
 * Checks the clipboard block of the drop-down panel, from the widgets it shows to what choosing an
 * entry does. The fixture runs the whole tool over the simulated platform: copies go through its
 * monitor into its store, and the block built from the tool shows them. Tests find lines, chips
 * and labels by widget type and compare their texts. Choosing an entry does not act at once but
 * hands an action to the panel's dismiss callback; the fixture collects these, and a test runs
 * them itself to stand for the panel having closed.
 */
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/MenuPanelState.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelRow.h"
#include "clipboard-history/AmbrixInfo.h"
#include "clipboard-history/AmbrixTool.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipLine.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryStore.h"
#include "tests/support/SimTest.h"

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;
using platform::PasteboardItem;

struct ColorCase {
    const char* text;
    std::optional<QColor> color;
};

class ClipLineColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ClipLineColorTest, OnlySixHexDigitsMakeASwatch) {
    EXPECT_EQ(ClipLine::color(GetParam().text), GetParam().color) << GetParam().text;
}

// Surrounding whitespace and a missing # are accepted, but there must be exactly six hex digits:
// three and eight are refused. "0x1234" has six characters, yet the x is no hex digit, just as the
// G in the last case.
INSTANTIATE_TEST_SUITE_P(Texts, ClipLineColorTest,
                         ::testing::Values(ColorCase{"#1E90FF", QColor(0x1E, 0x90, 0xFF)},
                                           ColorCase{" 00ff00\n", QColor(0, 255, 0)},
                                           ColorCase{"#fff", std::nullopt},
                                           ColorCase{"#AABBCCDD", std::nullopt},
                                           ColorCase{"0x1234", std::nullopt},
                                           ColorCase{"#12345G", std::nullopt}));

// The block as the drop-down panel shows it, over the tool's own store and settings.
class ClipboardPanelViewTest : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        sim.permissions->setAccessibilityTrusted(true);
        tool = std::make_unique<AmbrixTool>(context(), [](auto&, auto&, auto&) { return nullptr; });
        tool->start();
    }
    void TearDown() override {
        // The block shows the tool's store and settings, so it goes before the tool, and the tool
        // before the simulated platform.
        block.reset();
        tool.reset();
        test::SimTest::TearDown();
    }
    // Time advances after each copy, so several calls in a row are each recorded; without that, a
    // poll would see only the last one.
    void copy(const QString& text) {
        sim.pasteboard->copyText(text);
        sim.scheduler->advance(350ms);
        sim.scheduler->drain();
    }
    void open() {
        // The action is stored and not run, so a test can check the state between the click and
        // the closing of the panel.
        block.reset(
            tool->makeMenuPanel([this](std::function<void()> action) { dismissed.push_back(action); }));
    }
    // Looked up anew on each call, so the result follows the block when its contents change while
    // it is open.
    QList<ClipLine*> lines() const { return block->findChildren<ClipLine*>(); }
    QStringList chipTitles() const {
        QStringList titles;
        for (PanelChip* chip : block->findChildren<PanelChip*>())
            titles << chip->title();
        return titles;
    }
    bool shows(const QString& text) const {
        const auto labels = block->findChildren<KitLabel*>();
        return std::any_of(labels.begin(), labels.end(),
                           [&](KitLabel* label) { return label->text() == text; });
    }

    std::unique_ptr<AmbrixTool> tool;
    std::unique_ptr<QWidget> block;
    std::vector<std::function<void()>> dismissed;
};

TEST_F(ClipboardPanelViewTest, AnEmptyHistorySaysWhetherRecordingIsPaused) {
    open();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(shows("Nada copiado ainda."));
    EXPECT_EQ(chipTitles(), QStringList{"Guardando"});
    // Changed with the block already open and not reopened, so the texts below must come from an
    // update of the block itself.
    tool->settings().setPaused(true);
    EXPECT_TRUE(shows("Captura pausada.")) << "the block follows the pause while it shows";
    EXPECT_EQ(chipTitles(), QStringList{"Pausada"});
}

TEST_F(ClipboardPanelViewTest, TheThreeMostRecentEntriesShowAndClearingNeedsAnUnpinnedOne) {
    for (const char* text : {"um", "dois", "três", "quatro"})
        copy(QString::fromUtf8(text));
    open();
    // Four entries were copied, so the oldest, "um", is left out of the block.
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines()[0]->title(), "quatro");
    EXPECT_EQ(chipTitles(), (QStringList{"Guardando", "Limpar"}));

    // A copy of the list, because togglePin changes the store while the loop runs.
    const auto items = tool->store().items();
    for (const ClipItem& item : items)
        tool->store().togglePin(item.id);
    // With all four entries pinned there is nothing clearing could remove, so its chip goes; the
    // entries themselves still show.
    EXPECT_EQ(chipTitles(), QStringList{"Guardando"}) << "only pinned entries left";
    EXPECT_EQ(lines().size(), 3);
}

TEST_F(ClipboardPanelViewTest, ChoosingAnEntryWithoutAnApplicationInFrontOnlyWritesIt) {
    copy("um");
    copy("dois");
// With UndefinedBehaviorSanitizer on, GCC follows the engaged branch of the empty optional's move.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    context().panelState().setPreviousApp(std::nullopt);
#pragma GCC diagnostic pop
    open();
    auto rows = block->findChildren<PanelRow*>();
    ASSERT_EQ(rows.size(), 2);
    // Rows are newest first, so the second one is "um". Using the older entry makes its move to
    // the front visible at the end of the test.
    rows[1]->click();
    ASSERT_EQ(dismissed.size(), 1u) << "the drop-down panel closes first";
    sim.scheduler->advance(1s);
    // Runs the action as the panel would once closed. With no previous application the entry is
    // written to the clipboard, but no key press is posted.
    dismissed[0]();
    sim.scheduler->advance(1s);
    EXPECT_EQ(sim.pasteboard->items, QList<PasteboardItem>{PasteboardItem::text("um")});
    EXPECT_TRUE(sim.syntheticInput->posts.empty());
    EXPECT_EQ(tool->store().items()[0].text, "um") << "marked used";
}

TEST_F(ClipboardPanelViewTest, ChoosingAnEntryPastesIntoTheApplicationThatWasInFront) {
    copy("um");
    const platform::InputTarget editor{7, 42, "Gedit"};
    sim.syntheticInput->active = editor;
    // The process id 42 is the same as in the input target above, so the application that was in
    // front and the active target agree.
    context().panelState().setPreviousApp(platform::RunningApplication{"org.gnome.gedit", 42, "Gedit"});
    open();
    block->findChildren<PanelRow*>()[0]->click();
    dismissed.at(0)();
    sim.scheduler->advance(1s);
    ASSERT_EQ(sim.syntheticInput->posts.size(), 1u);
    // Exactly one key press is posted, and it goes to the window that was active, not merely to
    // some window.
    EXPECT_EQ(sim.syntheticInput->posts[0].target, editor);
}

} // namespace
} // namespace orbel::ambrix
