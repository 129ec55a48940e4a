/*
 * Checks the panel and the settings page as two views of one model. The tests build the views,
 * change the model directly or through a control in one view, and expect the open views to follow
 * without being rebuilt by the test. Controls are fetched again through the accessors after a
 * change, because swatches, chips and the clear button come and go with the history. Clicks and
 * menu entries are followed through to the clipboard, the store or the sampler.
 */
#include "ColorPickerFixture.h"

#include "ColorPickerKit/ColorPickerPanelView.h"
#include "ColorPickerKit/ColorPickerSettingsView.h"
#include "ColorPickerKit/ColorSwatch.h"
#include "ColorPickerKit/FormatChip.h"
#include "ColorPickerKit/FormatMenuButton.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelTile.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace orbel::colorpicker::test {
namespace {

class ColorPickerViewsTest : public ColorPickerFixture {
protected:
    // The tool is running before a view is made, so the shortcut is in force and the views start
    // from a settled state.
    void SetUp() override {
        ColorPickerFixture::SetUp();
        tool->start();
    }
    std::unique_ptr<ColorPickerPanelView> panel() {
        // Stands in for the window around the panel. The callback counts the request and keeps the
        // action instead of running it, so a test can look at the moment between asking to close
        // and having closed, then call afterDismiss() itself. It captures this, so the view must
        // not outlive the fixture.
        return std::make_unique<ColorPickerPanelView>(*tool, [this](std::function<void()> action) {
            ++dismissals;
            afterDismiss = std::move(action);
        });
    }
    std::unique_ptr<ColorPickerSettingsView> settings() {
        return std::make_unique<ColorPickerSettingsView>(*tool, context().hotKeys());
    }
    static QStringList chipTexts(const ColorPickerPanelView& view) {
        QStringList texts;
        for (const FormatChip* chip : view.chips())
            texts << chip->text();
        return texts;
    }
    static QStringList texts(QMenu& menu) {
        QStringList result;
        for (QAction* action : menu.actions())
            result << (action->isSeparator() ? "—" : action->text());
        return result;
    }

    // Times 255 these are 110.9, 114.0 and 227.0, which round to 111, 114 and 227, or #6F72E3.
    const PickedColor indigo{0.435, 0.447, 0.89};
    int dismissals = 0;
    std::function<void()> afterDismiss;
};

TEST_F(ColorPickerViewsTest, AnEmptyHistoryShowsTheTileAndTheHintWithoutChips) {
    auto view = panel();
    EXPECT_EQ(view->pickTile()->title(), "Pegar");
    EXPECT_EQ(view->pickTile()->caption(), ColorPickerModel::kDefaultHotKey.displayString());
    ASSERT_NE(view->hint(), nullptr);
    EXPECT_TRUE(view->swatches().empty());
    EXPECT_TRUE(view->chips().empty());
    EXPECT_EQ(view->formatButton()->labelText(), "Copia em HEX");

    auto page = settings();
    EXPECT_EQ(page->clearButton(), nullptr);
    // The single row is the text shown in place of the swatches. The cast below depends on that
    // row being a KitLabel.
    EXPECT_EQ(page->recentSection()->rowCount(), 1);
    EXPECT_EQ(static_cast<KitLabel*>(page->recentSection()->row(0))->text(), "Nenhuma cor ainda.");

    // The panel is already open here, so the caption has to follow the model. It becomes a space,
    // not an empty text.
    model().setHotKey(std::nullopt);
    EXPECT_EQ(view->pickTile()->caption(), " ") << "the tile keeps its height";
}

TEST_F(ColorPickerViewsTest, ThePickTileClosesThePanelBeforeTheSamplerOpens) {
    auto view = panel();
    QTest::mouseClick(view->pickTile(), Qt::LeftButton);
    // The panel was asked to close and the sampler is still shut. Opening it now would freeze the
    // panel into the picture.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(tool->sampler(), nullptr);
    afterDismiss();
    EXPECT_NE(tool->sampler(), nullptr);

    // A pick is ignored while a sampler is open, so this one must be closed first; otherwise the
    // check after the button would pass on the old sampler.
    tool->sampler()->finish(std::nullopt);
    auto page = settings();
    page->testButton()->click();
    EXPECT_NE(tool->sampler(), nullptr) << "the settings page picks at once";
}

TEST_F(ColorPickerViewsTest, APickShowsItsSwatchAndFourChipsInBothViewsAtOnce) {
    auto view = panel();
    auto page = settings();
    // Added after both views were built, so what follows shows them updating, not their first
    // layout.
    model().add(indigo);
    ASSERT_EQ(view->swatches().size(), 1u);
    // The chips leave out the SwiftUI form, which is offered in the swatch's menu and the format
    // button's menu.
    EXPECT_EQ(chipTexts(*view), QStringList({"#6F72E3", "rgb(111, 114, 227)", "hsl(238, 67%, 66%)",
                                             "oklch(60.5% 0.168 279.0)"}));
    EXPECT_EQ(view->chips()[3]->toolTip(), "Copiar OKLCH");
    ASSERT_EQ(page->swatches().size(), 1u);
    ASSERT_NE(page->clearButton(), nullptr);

    // Every format in the swatch's menu, the UI-code form among them.
    std::unique_ptr<QMenu> menu = view->swatches()[0]->makeContextMenu();
    EXPECT_EQ(texts(*menu),
              QStringList({"Copiar #6F72E3", "Copiar rgb(111, 114, 227)", "Copiar hsl(238, 67%, 66%)",
                           "Copiar oklch(60.5% 0.168 279.0)",
                           "Copiar Color(red: 0.435, green: 0.447, blue: 0.890)", "—", "Tirar da lista"}));
    // Entries 0 to 4 copy, 5 is the separator and 6 removes the colour, so index 4 is the SwiftUI
    // form.
    menu->actions()[4]->trigger();
    EXPECT_EQ(clipboardText(), "Color(red: 0.435, green: 0.447, blue: 0.890)");
}

TEST_F(ColorPickerViewsTest, ChoosingAFormatRelabelsThePanelTheSwatchesAndTheSettingsTogether) {
    model().add(indigo);
    auto view = panel();
    auto page = settings();
    std::unique_ptr<QMenu> menu = view->formatButton()->makeMenu();
    QStringList titles;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            titles << action->text();
    }
    EXPECT_EQ(titles, QStringList({"HEX", "RGB", "HSL", "OKLCH", "SwiftUI"}));
    // actions() returns a list of its own, so triggering an entry during the loop does not disturb
    // it.
    for (QAction* action : menu->actions()) {
        if (action->text() == "HSL")
            action->trigger();
    }
    EXPECT_EQ(model().format(), ColorFormat::hsl);
    EXPECT_EQ(view->formatButton()->labelText(), "Copia em HSL");
    EXPECT_EQ(view->swatches()[0]->toolTip(), "hsl(238, 67%, 66%)");
    EXPECT_EQ(page->swatches()[0]->toolTip(), "hsl(238, 67%, 66%)");
    EXPECT_EQ(page->formatRow()->picker()->currentText(), "HSL");
    // The settings row previews the chosen format with the newest colour as its example.
    EXPECT_EQ(page->formatRow()->label()->detailLabel()->text(), "hsl(238, 67%, 66%)");
    EXPECT_EQ(view->chips().size(), 4u) << "the chips keep showing all four formats";

    // A click on a swatch copies in the chosen format without reordering the history.
    model().add(PickedColor{1, 0, 0});
    // Red was added last and sits at index 0, which moves indigo to index 1. Clicking it copies
    // indigo while red stays at the head.
    QTest::mouseClick(view->swatches()[1], Qt::LeftButton);
    EXPECT_EQ(clipboardText(), "hsl(238, 67%, 66%)");
    EXPECT_EQ(shownToast(), "Copiado hsl(238, 67%, 66%)");
    EXPECT_EQ(model().recent().front().id(), "#FF0000");
}

TEST_F(ColorPickerViewsTest, LowerCaseHexChangesChipsTipsAndPreviewButNotTheStoredHistory) {
    model().add(indigo);
    auto view = panel();
    auto page = settings();
    EXPECT_EQ(page->formatRow()->label()->detailLabel()->text(), "#6F72E3");
    model().setLowercaseHex(true);
    EXPECT_EQ(chipTexts(*view).front(), "#6f72e3");
    EXPECT_EQ(view->swatches()[0]->toolTip(), "#6f72e3");
    EXPECT_EQ(page->formatRow()->label()->detailLabel()->text(), "#6f72e3");
    // The setting touches display and copying only. The store keeps upper case, so stored entries
    // compare equal whichever way the setting stands.
    EXPECT_EQ(suite()->array("recent")->front().toString(), "#6F72E3");
    QTest::mouseClick(view->chips()[0], Qt::LeftButton);
    EXPECT_EQ(clipboardText(), "#6f72e3");
}

TEST_F(ColorPickerViewsTest, TakingAColourOffTheListAndClearingReachBothViewsAndTheStore) {
    model().add(PickedColor{0, 0, 1});
    model().add(indigo);
    model().add(PickedColor{1, 0, 0});
    auto view = panel();
    auto page = settings();
    // Newest first the list is red, indigo, blue, so index 1 is indigo. The test owns the menu,
    // which therefore stays valid when its own entry removes the swatch it came from.
    std::unique_ptr<QMenu> menu = page->swatches()[1]->makeContextMenu();
    // The removing entry is the last one in the menu.
    menu->actions().back()->trigger();
    ASSERT_EQ(view->swatches().size(), 2u);
    EXPECT_EQ(view->swatches()[0]->color().id(), "#FF0000");
    EXPECT_EQ(view->swatches()[1]->color().id(), "#0000FF");
    EXPECT_EQ(suite()->array("recent")->size(), 2);

    page->clearButton()->click();
    EXPECT_TRUE(model().recent().empty());
    EXPECT_TRUE(view->swatches().empty());
    EXPECT_NE(view->hint(), nullptr);
    // With the history empty the button is gone, not just disabled, so code that uses it has to
    // check for null first.
    EXPECT_EQ(page->clearButton(), nullptr);
}

TEST_F(ColorPickerViewsTest, ARefusedShortcutIsNamedUnderTheShortcutUntilOneIsAccepted) {
    auto page = settings();
    EXPECT_EQ(page->shortcutLabel()->detailLabel()->text(), ColorPickerSettingsView::kShortcutHint);
    const KeyCombo taken(36, platform::ModifierFlag::control | platform::ModifierFlag::option);
    // The combination must be taken before setHotKey() is called, as the refusal comes from that
    // attempt to grab it.
    sim.hotKeys->ownedElsewhere.insert({taken.keyCode, taken.modifierFlags()});
    model().setHotKey(taken);
    EXPECT_EQ(page->shortcutLabel()->detailLabel()->text(), ColorPickerSettingsView::kShortcutRefused);
    // Choosing no shortcut also ends the refused state, since there is nothing left to grab.
    model().setHotKey(std::nullopt);
    EXPECT_EQ(page->shortcutLabel()->detailLabel()->text(), ColorPickerSettingsView::kShortcutHint);
}

} // namespace
} // namespace orbel::colorpicker::test
