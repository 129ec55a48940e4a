/*
 * Shows the tool's panel without the tool behind it: the view gets real settings and a real store,
 * but callbacks that just write to a log. Tests build the view, find its tiles, chips, labels and
 * thumbnails by type among its children, and click them. The log then tells which callback ran and
 * in what order, above all whether the panel was dismissed first. Changes made to the settings
 * while a view exists check that it keeps up with them.
 */
#include "VistrelKit/Capture/VistrelPanelView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelTile.h"
#include "Platform/Sim/SimPlatform.h"
#include "VistrelKit/Capture/VaralThumb.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QTest>

namespace orbel::vistrel {
namespace {

class VistrelPanelViewTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setScreenCaptureAllowed(true);
        settings = std::make_unique<AppSettings>(context());
        store = std::make_unique<VaralStore>(*settings);
    }
    // The view was given references to the settings and the store, so it has to go before them.
    void TearDown() override {
        view.reset();
        store.reset();
        settings.reset();
        SimTest::TearDown();
    }

    // Hues are 40 degrees apart to tell the captures from each other. QColor takes hues up to 359,
    // so nine captures (the last at 320) are the limit.
    void addCaptures(int count) {
        for (int i = 0; i < count; ++i) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(40 * i, 200, 220));
            store->add(std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal")));
        }
    }

    // May be called again within a test; the new view then replaces the old one, while the log
    // carries on.
    void build(bool recording = false) {
        VistrelPanelView::Callbacks callbacks{
            .dismiss =
                [this](std::function<void()> action) {
                    log << "dismiss";
                    // The action has to run here, after the entry: it is what writes the second
                    // entry, such as "perform window". An entry without "dismiss" before it means
                    // that the panel was left open.
                    action();
                },
            .perform = [this](CaptureAction action) { log << "perform " + rawValue(action); },
            .openEditor =
                [this](const std::shared_ptr<CaptureItem>& item) { log << "edit " + item->id().toString(); },
            .openImage = [this] { log << "open image"; },
            .clearVaral = [this] { log << "clear"; },
        };
        view = std::make_unique<VistrelPanelView>(ToolInfo{}, *settings, *store, std::move(callbacks),
                                                  recording);
    }

    // Searches the whole tree below the view, so nested widgets are found too. Tests that index
    // into the result rely on the order of the children.
    template <typename W> QList<W*> all() const { return view->findChildren<W*>(); }
    QStringList labelTexts() const {
        QStringList texts;
        for (auto* label : all<KitLabel>())
            texts << label->text();
        return texts;
    }
    // Null when no chip has the title, which tests also use to check that a chip is absent.
    PanelChip* chip(const QString& title) const {
        for (auto* found : all<PanelChip>())
            if (found->title() == title)
                return found;
        return nullptr;
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> store;
    std::unique_ptr<VistrelPanelView> view;
    QStringList log;
};

TEST_F(VistrelPanelViewTest, TheTilesShowEachActionWithItsShortcut) {
    // Cleared before the view is built, so the fifth tile starts without a shortcut; its caption
    // is then a single space and not an empty string.
    settings->setShortcut(std::nullopt, CaptureAction::text);
    build();
    const auto tiles = all<PanelTile>();
    ASSERT_EQ(tiles.size(), 6);
    const QStringList titles{"Área", "Janela", "Elemento", "Tela", "Texto", "Gravar"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tiles[i]->title(), titles[i]);
    EXPECT_EQ(tiles[0]->caption(), QStringLiteral("Ctrl+Shift+4"));
    EXPECT_EQ(tiles[4]->caption(), QStringLiteral(" ")) << "an action without a shortcut";
    EXPECT_FALSE(tiles[5]->isOn());

    // Key code 1 with the option modifier reads "Alt+S". The tiles are looked up again afterwards
    // instead of reusing the earlier list.
    settings->setShortcut(Shortcut{Shortcut::Key{1}, platform::ModifierFlag::option}, CaptureAction::text);
    EXPECT_EQ(all<PanelTile>()[4]->caption(), QStringLiteral("Alt+S"))
        << "a shortcut changed while the panel shows";

    all<PanelTile>()[1]->click();
    EXPECT_EQ(log, (QStringList{"dismiss", "perform window"}));
}

TEST_F(VistrelPanelViewTest, WhileRecordingTheLastTileStopsIt) {
    build(true);
    PanelTile* last = all<PanelTile>().last();
    EXPECT_EQ(last->title(), "Parar");
    EXPECT_TRUE(last->isOn());
    // The stopping tile performs the same action as the recording tile; what changes with the flag
    // is the title and the lit state.
    last->click();
    EXPECT_EQ(log, (QStringList{"dismiss", "perform record"}));
}

TEST_F(VistrelPanelViewTest, TheStripShowsTheFiveNewestAndCountsTheRest) {
    struct Case {
        int captures;
        int thumbs;
        QString more;
        bool clear;
    };
    // Seven captures give five thumbnails and "+2", five fit exactly and need no count, and none
    // leaves the label for an empty varal and no chip to clear it.
    for (const Case& c : {Case{7, 5, "+2", true}, Case{5, 5, "", true}, Case{0, 0, "", false}}) {
        // The rows share one store, so each starts by emptying it.
        store->removeAll();
        addCaptures(c.captures);
        build();
        const auto thumbs = all<VaralThumb>();
        ASSERT_EQ(thumbs.size(), c.thumbs) << c.captures;
        if (c.thumbs > 0) {
            // Compares addresses: the thumbnail must refer to the very item in the store. The
            // guard keeps the empty row from indexing into nothing.
            EXPECT_EQ(&thumbs[0]->item(), store->items()[0].get()) << "newest first";
        }
        // "+2" is the one count looked for, so in the other rows this checks that it is absent.
        EXPECT_EQ(labelTexts().contains("+2"), !c.more.isEmpty()) << c.captures;
        EXPECT_EQ(labelTexts().contains("Varal vazio"), c.captures == 0) << c.captures;
        EXPECT_EQ(chip("Limpar") != nullptr, c.clear) << c.captures;
    }
}

TEST_F(VistrelPanelViewTest, TheVaralChipsActWithoutClosingThePanel) {
    addCaptures(2);
    build();
    chip("Ocultar")->click();
    chip("Limpar")->click();
    EXPECT_EQ(log, (QStringList{"perform toggleVaral", "clear"}));

    // The click above was merely logged, so the test changes the setting itself to see the chip
    // follow.
    settings->set(setting::varalHidden, true);
    EXPECT_NE(chip("Mostrar"), nullptr) << "it follows the settings";
    // With the varal turned off there is neither a chip to show it nor one to hide it.
    settings->set(setting::varalEnabled, false);
    EXPECT_EQ(chip("Mostrar"), nullptr);
    EXPECT_EQ(chip("Ocultar"), nullptr);
}

TEST_F(VistrelPanelViewTest, AThumbnailAndTheImageLinkCloseThePanelFirst) {
    addCaptures(1);
    build();
    all<VaralThumb>()[0]->click();
    // The link sits in the section's header as its accessory and is handed out under a more
    // general type, hence the cast.
    qobject_cast<PanelLinkButton*>(view->section()->accessory())->click();
    EXPECT_EQ(
        log, (QStringList{"dismiss", "edit " + store->items()[0]->id().toString(), "dismiss", "open image"}));
}

TEST_F(VistrelPanelViewTest, TheMissingPermissionShowsAWarningRowThatAsksForIt) {
    build();
    EXPECT_TRUE(all<PanelRow>().isEmpty());
    // The row belongs to the state at building time in this test: the permission is withdrawn
    // first, then a second view is built.
    sim.permissions->setScreenCaptureAllowed(false);
    build();
    ASSERT_EQ(all<PanelRow>().size(), 1);
    EXPECT_TRUE(labelTexts().contains("Permitir a Gravação de Tela para capturar"));
    all<PanelRow>()[0]->click();
    // The request goes straight to the platform's permissions and through none of the callbacks,
    // which is why the log stays empty.
    EXPECT_EQ(sim.permissions->screenCaptureRequests, 1);
    EXPECT_TRUE(log.isEmpty()) << "the panel stays open";
}

} // namespace
} // namespace orbel::vistrel
