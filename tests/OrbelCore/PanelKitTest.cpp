/*
 * Checks the panel's building blocks: tiles, chips, rows and links, and the layouts that arrange
 * them. Pointer events are sent straight to the widgets through the helpers, so hover and clicks
 * are tested without a real pointer. Expected text sizes are computed from font metrics plus fixed
 * paddings and not written as numbers, because installed fonts differ between machines. The
 * controls track hover and run their action, while the on state stays with the caller. Layout
 * tests show their container before reading geometry, so that the layout has been applied.
 */
#include "KitTestSupport.h"
#include "OrbelCore/FlowLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelTile.h"
#include "OrbelCore/PanelTileGrid.h"
#include "OrbelCore/Theme.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QtMath>

namespace orbel {
namespace {

class PanelKitTest : public test::SimTest {
protected:
    // A gradient brush gives an invalid colour, so it cannot be mistaken for a flat fill in a
    // comparison.
    static QColor solid(const QBrush& brush) { return brush.gradient() ? QColor() : brush.color(); }
};

TEST_F(PanelKitTest, TilesAndChipsAreFilledByStateAndHover) {
    struct Case {
        const char* name;
        bool on;
        bool hovered;
        bool dark;
        std::optional<qreal> tileOpacity; // nullopt: the tint's gradient
        std::optional<qreal> chipOpacity;
    };
    // Hover changes the off fill alone: 0.06 becomes 0.12 on a tile and 0.07 becomes 0.13 on a
    // chip, while an on control is expected to have a gradient either way.
    const Case cases[] = {
        {"off", false, false, false, 0.06, 0.07},
        {"off, hovered", false, true, false, 0.12, 0.13},
        {"on", true, false, false, std::nullopt, std::nullopt},
        {"on, hovered", true, true, false, std::nullopt, std::nullopt},
        {"off, dark", false, false, true, 0.06, 0.07},
        {"off, hovered, dark", false, true, true, 0.12, 0.13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the controls are made, since theme colours depend on the appearance.
        sim.appInfo->dark = c.dark;
        PanelTile tile("Janela", "display", std::nullopt, c.on, SystemColor::blue, [] {});
        PanelChip chip("Janela", QString("display"), c.on, SystemColor::blue, [] {});
        tile.resize(100, 60);
        chip.resize(chip.sizeHint());
        if (c.hovered) {
            test::pointerEnters(&tile);
            test::pointerEnters(&chip);
        }
        if (c.tileOpacity) {
            EXPECT_EQ(solid(tile.background()), theme::primary(*c.tileOpacity));
            EXPECT_EQ(solid(chip.background()), theme::primary(*c.chipOpacity));
            EXPECT_EQ(theme::primary().red(), c.dark ? 255 : 0) << "the foreground follows the appearance";
        } else {
            ASSERT_NE(tile.background().gradient(), nullptr);
            ASSERT_NE(chip.background().gradient(), nullptr);
            // The gradient is made of the tint: its middle is close to the tint itself.
            const QImage image = tile.grab().toImage();
            // Positions are taken from the image and not the tile, because grab() returns more
            // pixels on a high-density screen. The sample lies a tenth of the way in, at
            // mid-height.
            const QColor middle = image.pixelColor(image.width() / 10, image.height() / 2);
            const QColor tint = theme::color(SystemColor::blue);
            // The gradient varies around the tint, so the hue may be off by 0.03 of the colour
            // circle, and the saturation just has to rule out a greyish fill.
            EXPECT_NEAR(middle.hueF(), tint.hueF(), 0.03);
            EXPECT_GT(middle.saturationF(), 0.6);
        }
    }
}

TEST_F(PanelKitTest, RowsAndLinksAreTransparentUntilHovered) {
    PanelRow row([] {},
                 new KitLabel("item", theme::textFont(theme::TextStyle::body), KitLabel::Style::primary));
    PanelLinkButton link("Ajustes", std::nullopt, [] {});

    EXPECT_EQ(row.background().color().alpha(), 0);
    EXPECT_EQ(link.background().color().alpha(), 0);
    EXPECT_EQ(link.foreground(), theme::secondary());

    test::pointerEnters(&row);
    test::pointerEnters(&link);
    EXPECT_EQ(row.background().color(), theme::primary(0.1));
    EXPECT_EQ(link.background().color(), theme::primary(0.1));
    EXPECT_EQ(link.foreground(), theme::primary());

    test::pointerLeaves(&row);
    test::pointerLeaves(&link);
    EXPECT_FALSE(row.isHovering());
    EXPECT_EQ(link.foreground(), theme::secondary());
}

TEST_F(PanelKitTest, HoverEndsWhenTheViewLeavesTheScreen) {
    PanelTile tile("Área", "camera.viewfinder", std::nullopt, false, SystemColor::blue, [] {});
    tile.show();
    test::pointerEnters(&tile);
    ASSERT_TRUE(tile.isHovering());
    // No leave event is sent by the test: hiding alone has to clear the hover, or a reopened panel
    // would show a stale highlight.
    tile.hide();
    tile.show();
    EXPECT_FALSE(tile.isHovering());
}

TEST_F(PanelKitTest, AClickRunsTheActionOnceAndLeavesTheOnStateToTheCaller) {
    int tileClicks = 0, chipClicks = 0, linkClicks = 0;
    PanelTile tile("Área", "camera.viewfinder", QString("⌘⇧4"), false, SystemColor::blue,
                   [&] { ++tileClicks; });
    PanelChip chip("Ligado", std::nullopt, true, SystemColor::green, [&] { ++chipClicks; });
    PanelLinkButton link("Ajustes", QString("gearshape"), [&] { ++linkClicks; });
    tile.resize(120, tile.sizeHint().height());
    chip.resize(chip.sizeHint());
    link.resize(link.sizeHint());

    test::clickCenter(&tile);
    test::clickCenter(&chip);
    test::clickCenter(&link);
    EXPECT_EQ(tileClicks, 1);
    EXPECT_EQ(chipClicks, 1);
    EXPECT_EQ(linkClicks, 1);
    // The tile was made off and the chip on; a click changes neither, so the caller has to update
    // the state after the action.
    EXPECT_FALSE(tile.isOn());
    EXPECT_TRUE(chip.isOn());
}

TEST_F(PanelKitTest, HitAreas) {
    // A row is clickable across its full width, also where nothing is drawn.
    int rowClicks = 0;
    QWidget panel;
    auto* row = new PanelRow(
        [&] { ++rowClicks; },
        new KitLabel("curto", theme::textFont(theme::TextStyle::body), KitLabel::Style::primary), &panel);
    row->setGeometry(0, 0, 300, 26);
    test::clickAt(&panel, QPoint(4, 13));
    test::clickAt(&panel, QPoint(295, 13));
    test::clickAt(&panel, QPoint(40, 13)); // on the content itself
    // All three count, the last one because the label lets the click pass up to the row.
    EXPECT_EQ(rowClicks, 3);

    // Chips and links answer inside their capsule only, not in its cut-off corners.
    int chipClicks = 0, linkClicks = 0;
    PanelChip chip("Desligado", QString("globe"), false, SystemColor::indigo, [&] { ++chipClicks; });
    PanelLinkButton link("Ajustes", QString("gearshape"), [&] { ++linkClicks; });
    chip.resize(chip.sizeHint());
    link.resize(link.sizeHint());
    // The corner pixel lies within the widget's rectangle but outside the rounded shape.
    test::clickAt(&chip, QPoint(0, 0));
    test::clickAt(&link, QPoint(link.width() - 1, link.height() - 1));
    EXPECT_EQ(chipClicks, 0);
    EXPECT_EQ(linkClicks, 0);
    // Halfway along, the capsule reaches almost to the edge, so a click one pixel in from the top
    // must count.
    test::clickAt(&chip, QPoint(chip.width() / 2, 1));
    test::clickAt(&link, QPoint(link.width() / 2, link.height() - 2));
    EXPECT_EQ(chipClicks, 1);
    EXPECT_EQ(linkClicks, 1);
}

TEST_F(PanelKitTest, TileLinesAndTitleFitting) {
    PanelTile withCaption("Área", "camera.viewfinder", QString("⌘⇧4"), false, SystemColor::blue, [] {});
    PanelTile emptyCaption("Área", "camera.viewfinder", QString(), false, SystemColor::blue, [] {});
    PanelTile noCaption("Área", "camera.viewfinder", std::nullopt, false, SystemColor::blue, [] {});
    // Padding 8, symbol frame 22, spacing 4, the title line, padding 8; a caption adds spacing 4 and its
    // line.
    const int twoLines = 8 + 22 + 4 + qCeil(QFontMetricsF(theme::systemFont(11, QFont::Medium)).height()) + 8;
    EXPECT_EQ(noCaption.sizeHint().height(), twoLines);
    // A caption without text takes no line, just like a missing one.
    EXPECT_EQ(emptyCaption.sizeHint().height(), twoLines);
    EXPECT_GT(withCaption.sizeHint().height(), twoLines + 4);

    const QString title = "Manter acordado";
    const qreal natural = QFontMetricsF(theme::systemFont(11, QFont::Medium)).horizontalAdvance(title);
    PanelTile tile(title, "cup.and.saucer.fill", std::nullopt, false, SystemColor::brown, [] {});
    // Ten more than the title's natural width leaves room for it unscaled; the next widths, 0.9
    // and 0.5 of it, need shrinking. The scale stops at 0.8.
    tile.resize(qCeil(natural) + 10, 60);
    EXPECT_DOUBLE_EQ(tile.titleScale(), 1.0);
    tile.resize(qFloor(natural * 0.9), 60);
    EXPECT_GT(tile.titleScale(), 0.8);
    EXPECT_LT(tile.titleScale(), 1.0);
    tile.resize(qFloor(natural * 0.5), 60);
    EXPECT_DOUBLE_EQ(tile.titleScale(), 0.8) << "below that the title is cut instead";
}

TEST_F(PanelKitTest, TilesInARowShareItsWidthEqually) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* longTitle = new PanelTile("Um título muito mais longo que o outro", "globe", std::nullopt, false,
                                    SystemColor::indigo, [] {});
    auto* shortTitle = new PanelTile("Curto", "globe", std::nullopt, true, SystemColor::indigo, [] {});
    layout->addWidget(longTitle);
    layout->addWidget(shortTitle);
    // (308 - 8) / 2 = 150 each: the long title must not claim more than its half.
    row.resize(308, 60);
    row.show();
    EXPECT_EQ(longTitle->width(), 150);
    EXPECT_EQ(shortTitle->width(), 150);
}

TEST_F(PanelKitTest, AGridOfTilesPutsAsManyToARowAsShowTheirCaptionsWholeInEvenRows) {
    QWidget grid;
    auto* layout = new PanelTileGrid(6, &grid);
    std::vector<PanelTile*> tiles;
    for (const char* title : {"Área", "Janela", "Elemento", "Tela", "Texto", "Gravar"}) {
        tiles.push_back(new PanelTile(title, "camera.viewfinder", QString("Ctrl+Shift+4"), false,
                                      SystemColor::pink, [] {}));
        layout->addTile(tiles.back());
    }
    // All six tiles carry the same caption, and the widths below are built as n times this need
    // plus n - 1 gaps of 6.
    const int need = tiles.front()->wholeTextWidth();
    struct Case {
        int width;
        int columns;
    };
    // Room for four to a row evens out at three and three; room for five at three and three too.
    for (const Case& c : {Case{6 * need + 5 * 6, 6}, Case{5 * need + 4 * 6, 3}, Case{4 * need + 3 * 6, 3},
                          Case{3 * need + 2 * 6, 3}, Case{2 * need + 6, 2}, Case{need - 10, 1}}) {
        SCOPED_TRACE(c.width);
        // Six tiles at five to a row would leave rows of 5 and 1, and at four to a row 4 and 2;
        // three to a row gives 3 and 3.
        EXPECT_EQ(layout->columnsFor(c.width), c.columns);
        grid.resize(c.width, layout->heightForWidth(c.width));
        grid.show();
        // Lets pending layout events run, so that the geometry read next is current.
        QApplication::processEvents();
        // Rounds up: with 2 columns (6 + 1) / 2 gives 3 rows, and with 1 column there are 6.
        const int rows = (6 + c.columns - 1) / c.columns;
        // QRect::bottom() is the last pixel line inside the rectangle, hence the added 1.
        EXPECT_EQ(tiles.back()->geometry().bottom() + 1, layout->heightForWidth(c.width));
        EXPECT_EQ(layout->heightForWidth(c.width), rows * tiles.front()->height() + (rows - 1) * 6);
        // Below the needed width a caption cannot be shown whole even in a single column, so the
        // check is left out.
        if (c.width >= need) {
            for (PanelTile* tile : tiles)
                EXPECT_EQ(tile->shownCaption(), tile->caption()) << tile->title().toStdString();
        }
    }
}

TEST_F(PanelKitTest, AFlowOfChipsStartsANewLineWhereTheNextChipWouldNotFitWhole) {
    QWidget row;
    auto* layout = new FlowLayout(6, 4, &row);
    std::vector<PanelChip*> chips;
    for (const char* title : {"Teclas", "Cliques", "Holofote", "Área de trabalho"}) {
        chips.push_back(new PanelChip(title, QString("keyboard"), false, SystemColor::red, [] {}));
        layout->addWidget(chips.back());
    }
    const int oneLine = layout->sizeHint().width();
    const int chipHeight = chips[0]->sizeHint().height();
    EXPECT_EQ(layout->heightForWidth(oneLine), chipHeight);
    // One pixel short: the last chip goes on to a second line, at its whole width.
    row.resize(oneLine - 1, layout->heightForWidth(oneLine - 1));
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(layout->heightForWidth(oneLine - 1), 2 * chipHeight + 4);
    EXPECT_EQ(chips[3]->geometry().topLeft(), QPoint(0, chipHeight + 4));
    for (PanelChip* chip : chips) {
        EXPECT_EQ(chip->width(), chip->sizeHint().width());
        EXPECT_EQ(chip->shownTitle(), chip->title());
    }
    // A chip is not split or squeezed, so the widest one sets the minimum width.
    EXPECT_EQ(layout->minimumSize().width(), chips[3]->sizeHint().width());
}

TEST_F(PanelKitTest, ASymbolAddsItsWidthAndGapOnly) {
    PanelChip chip("Desligado", QString("globe"), false, SystemColor::indigo, [] {});
    PanelChip bareChip("Desligado", std::nullopt, false, SystemColor::indigo, [] {});
    PanelLinkButton link("Ajustes", QString("gearshape"), [] {});
    PanelLinkButton bareLink("Ajustes", std::nullopt, [] {});
    const qreal chipTitle =
        QFontMetricsF(theme::systemFont(11, QFont::Medium)).horizontalAdvance("Desligado");
    const qreal linkTitle = QFontMetricsF(theme::systemFont(11, QFont::Medium)).horizontalAdvance("Ajustes");

    // The terms are left padding, symbol width, gap, title and right padding. Symbol and gap add
    // 10 + 4 to a chip and 11 + 3 to a link, which is 14 for both. Rounding up is done once on the
    // sum, so that a fractional title width is not cut.
    EXPECT_EQ(bareChip.sizeHint().width(), qCeil(9 + chipTitle + 9));
    EXPECT_EQ(chip.sizeHint().width(), qCeil(9 + 10 + 4 + chipTitle + 9));
    EXPECT_EQ(bareLink.sizeHint().width(), qCeil(6 + linkTitle + 6));
    EXPECT_EQ(link.sizeHint().width(), qCeil(6 + 11 + 3 + linkTitle + 6));
}

} // namespace
} // namespace orbel
