/*
 * Checks the card that stands for one capture: clicks, drags, its context menu, the badge for
 * sensitive data and the controls that appear while it is out. The fixture builds a card on the
 * controller and sends it mouse events directly. What follows is read from the controller's
 * actions, the store and the simulated platform. Whether a card is out is held in the controller's
 * UI state, and the fade of its controls runs on the simulated scheduler, so tests change the one
 * and advance the other.
 */
#include "VistrelKit/Shelves/VaralCard.h"
#include "VaralControllerFixture.h"
#include "VistrelKit/Shelves/CardButton.h"
#include "VistrelKit/Shelves/SensitiveBadge.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace orbel::vistrel::test {
namespace {

class VaralCardTest : public VaralControllerFixture {
protected:
    void SetUp() override {
        VaralControllerFixture::SetUp();
        item = added();
        card = std::make_unique<VaralCard>(item, *controller);
        card->resize(254, 190);
        // Records each capture the editor is asked to open, so that tests can count clicks.
        controller->actions().onOpenEditor = [this](const auto& opened) { editorOpened.push_back(opened); };
    }
    void TearDown() override {
        // The card was built on a reference to the controller, so it goes before the base fixture
        // is torn down.
        card.reset();
        VaralControllerFixture::TearDown();
    }

    void mouse(QEvent::Type type, QPointF position) {
        // As in Qt, a move names no button of its own but reports the left one as held, and a
        // release names the button but reports none held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, card->mapToGlobal(position), button, held, Qt::NoModifier);
        QApplication::sendEvent(card.get(), &event);
    }
    // Press, move by `distance` to the right, release.
    void pressMoveRelease(double distance) {
        const QPointF start(100, 80);
        mouse(QEvent::MouseButtonPress, start);
        mouse(QEvent::MouseMove, start + QPointF(distance, 0));
        mouse(QEvent::MouseButtonRelease, start + QPointF(distance, 0));
        // Runs whatever the gesture has queued, so callers can check the outcome at once.
        sim.scheduler->drain();
    }
    QStringList menuTexts() {
        QMenu menu;
        card->fillContextMenu(menu);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QString("—") : action->text());
        return texts;
    }
    // Fills a new menu for each call, so the entries match the card's present state. The text must
    // match exactly; one that is not in the menu triggers nothing, so callers have to check the
    // effect.
    void choose(const QString& text) {
        QMenu menu;
        card->fillContextMenu(menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                action->trigger();
        }
    }

    std::shared_ptr<CaptureItem> item;
    std::unique_ptr<VaralCard> card;
    std::vector<std::shared_ptr<CaptureItem>> editorOpened;
};

TEST_F(VaralCardTest, AClickOpensTheEditorAndAMoveOfMoreThanThreePointsDragsAStagedCopy) {
    // The limit itself is still a click: 3 points open the editor, 3.1 start a drag.
    pressMoveRelease(3);
    EXPECT_EQ(editorOpened.size(), 1u);
    EXPECT_TRUE(sim.dragAndDrop->drags.empty());

    pressMoveRelease(3.1);
    EXPECT_EQ(editorOpened.size(), 1u) << "a drag opens nothing";
    ASSERT_EQ(sim.dragAndDrop->drags.size(), 1u);
    const auto& drag = sim.dragAndDrop->drags.front();
    ASSERT_EQ(drag.paths.size(), 1);
    // The drag carries a copy from the staging directory, not the exported file, but under the
    // same file name, so the receiver sees the usual one.
    EXPECT_TRUE(drag.paths.front().startsWith(store->stagingDirectory() + "/"));
    EXPECT_EQ(QFileInfo(drag.paths.front()).fileName(), QFileInfo(exportPath(*item)).fileName());
    EXPECT_TRUE(exists(drag.paths.front()));
    EXPECT_EQ(drag.imageSize.width(), 220) << "at most 220 wide";
}

TEST_F(VaralCardTest, WithoutAFileToCarryNoDragStartsAndTheCardSaysSo) {
    // With the export gone, the drag first has to write the file again, and that write is made to
    // fail.
    QFile::remove(exportPath(*item));
    const QString target = exportPath(*item);
    // Just one write fails, so the second gesture below succeeds with no further preparation.
    sim.fileSystem->failNextWrite(target);

    pressMoveRelease(10);
    EXPECT_TRUE(sim.dragAndDrop->drags.empty());
    EXPECT_TRUE(card->showsExportFailure());
    EXPECT_EQ(editorOpened.size(), 1u) << "the release still counts as a click";

    // Once the file can be written again, the drag goes ahead and the warning goes.
    pressMoveRelease(10);
    EXPECT_EQ(sim.dragAndDrop->drags.size(), 1u);
    EXPECT_FALSE(card->showsExportFailure());
}

TEST_F(VaralCardTest, AnAcceptedDragTakesTheCaptureOffOnlyWithTheSetting) {
    struct Case {
        bool removeAfterDrag;
        platform::DragOperation result;
        bool stays;
    };
    // The capture leaves only when both hold: the setting is on and the drag was accepted. The
    // other two rows each take one of these away.
    const Case cases[] = {
        {true, platform::DragOperation::copy, false},
        {true, platform::DragOperation::none, true},
        {false, platform::DragOperation::copy, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own capture and card, since the first case takes its capture out of
        // the store.
        item = added();
        card = std::make_unique<VaralCard>(item, *controller);
        card->resize(254, 190);
        settings->set(setting::varalRemoveAfterDrag, c.removeAfterDrag);
        sim.dragAndDrop->nextResult = c.result;
        pressMoveRelease(10);
        EXPECT_EQ(inStore(item), c.stays) << c.removeAfterDrag << " " << int(c.result);
    }
}

TEST_F(VaralCardTest, TheMenuOffersToHideSensitiveDataOnlyWhileSomeShows) {
    const QStringList plain{"Editar",          "Copiar",        "Copiar texto (OCR)", "—",
                            "Salvar na pasta", "Salvar como…",  "Mostrar na pasta",   "—",
                            "Tirar do varal",  "Limpar o varal"};
    EXPECT_EQ(menuTexts(), plain);
    // The fixture does not show the card, so isVisible() would be false in any case. isVisibleTo()
    // asks whether the badge would be visible if the card were.
    EXPECT_FALSE(card->sensitiveBadge()->isVisibleTo(card.get()));

    SensitiveFinding email{
        .kind = SensitiveFinding::Kind::email, .rect = QRectF(1, 1, 5, 2), .text = "a@b.com"};
    SensitiveFinding ip{.kind = SensitiveFinding::Kind::ip, .rect = QRectF(1, 8, 5, 2), .text = "10.0.0.1"};
    item->setSensitiveFindings(QList<SensitiveFinding>{email, ip});
    QStringList withFindings = plain;
    // The entry goes in at index 3, right after the OCR entry and before the first separator. Its
    // number counts the findings, here one e-mail and one IP address.
    withFindings.insert(3, "Ocultar dados sensíveis (2)");
    EXPECT_EQ(menuTexts(), withFindings);
    EXPECT_TRUE(card->sensitiveBadge()->isVisibleTo(card.get()));
    EXPECT_EQ(card->sensitiveBadge()->count(), 2);
    // Only the beginning and the end are compared, which leaves open how the kinds are named in
    // between.
    EXPECT_TRUE(card->sensitiveBadge()->toolTip().startsWith("Dados sensíveis encontrados: "));
    EXPECT_TRUE(card->sensitiveBadge()->toolTip().endsWith(". Clique para ocultar."));
}

TEST_F(VaralCardTest, MenuItemsReachTheActionsTheStoreAndTheFileManager) {
    std::vector<QString> called;
    // Returns a generic lambda, so the same helper fits actions whose argument types differ.
    auto record = [&](const char* name) {
        return [&called, name](const auto&) { called.emplace_back(name); };
    };
    // Replaces the whole set of actions, including the editor callback from SetUp(), so
    // editorOpened stays empty in this test.
    controller->actions() = {.onOpenEditor = record("editor"),
                             .onCopy = record("copy"),
                             .onSave = record("save"),
                             .onSaveAs = record("saveAs"),
                             .onCopyText = record("copyText"),
                             .onHideSensitive = record("hide")};
    for (const char* text : {"Editar", "Copiar", "Copiar texto (OCR)", "Salvar na pasta", "Salvar como…"})
        choose(text);
    EXPECT_EQ(called, (std::vector<QString>{"editor", "copy", "copyText", "save", "saveAs"}));

    choose("Mostrar na pasta");
    ASSERT_EQ(sim.fileManager->reveals.size(), 1u);
    EXPECT_EQ(sim.fileManager->reveals.front(), QStringList{exportPath(*item)});

    // A second capture has to be there to show that the entry takes off this card's capture alone.
    const auto other = added();
    choose("Tirar do varal");
    EXPECT_EQ(store->items(), VaralStore::Items{other});
}

TEST_F(VaralCardTest, ClearingTheVaralWhileACardIsOutLeavesNoneOut) {
    const auto other = added();
    // The card is brought out first, so that clearing has an expanded ID to reset as well as a
    // list to empty.
    enter(item);
    choose("Limpar o varal");
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_FALSE(controller->ui().expandedID());
    EXPECT_EQ(controller->panel(other->id()), nullptr);
}

TEST_F(VaralCardTest, TheButtonsAndTheSizeShowOnlyWhileTheCardIsOut) {
    EXPECT_FALSE(card->closeButton()->isVisibleTo(card.get()));
    EXPECT_FALSE(card->sizePill()->isVisibleTo(card.get()));
    enter(item);
    EXPECT_TRUE(card->closeButton()->isVisibleTo(card.get()));
    EXPECT_TRUE(card->sizePill()->isVisibleTo(card.get()));
    QStringList tips;
    // The tips are gathered in toolbar order, so the comparison fixes the order of the buttons
    // too.
    for (CardButton* button : card->toolbarButtons())
        tips << button->toolTip();
    EXPECT_EQ(tips, (QStringList{"Copiar", "Salvar na pasta", "Editar", "Copiar o texto da imagem"}));

    card->closeButton()->click();
    EXPECT_FALSE(inStore(item));
}

TEST_F(VaralCardTest, TheChromeFadesInAndOutOverAHundredAndFiftyMillisecondsOnTheClock) {
    using namespace std::chrono_literals;
    // True only when all three controls are visible, which suits the checks made while they should
    // show.
    auto shown = [this] {
        return card->closeButton()->isVisibleTo(card.get()) && card->sizePill()->isVisibleTo(card.get()) &&
               card->toolbarButtons().front()->isVisibleTo(card.get());
    };
    controller->ui().setExpandedID(item->id());
    // The controls become visible at once with opacity 0, as the fade in could not be seen on
    // hidden widgets.
    EXPECT_TRUE(shown());
    EXPECT_EQ(card->chromeOpacity(), 0);
    sim.scheduler->advance(75ms);
    const double halfway = card->chromeOpacity();
    EXPECT_GT(halfway, 0.5) << "eases out: more than half way at half the time";
    EXPECT_LT(halfway, 1);
    // 75 and 80 make 155 ms, just past the 150 ms of the fade.
    sim.scheduler->advance(80ms);
    EXPECT_EQ(card->chromeOpacity(), 1);

    controller->ui().setExpandedID(std::nullopt);
    // 100 of the 150 ms: the controls must stay visible until the fade out has ended, not vanish
    // when it starts.
    sim.scheduler->advance(100ms);
    EXPECT_TRUE(shown()) << "still fading out";
    EXPECT_GT(card->chromeOpacity(), 0);
    EXPECT_LT(card->chromeOpacity(), 1);

    // Back out before it is gone: it turns round from where it is.
    const double turned = card->chromeOpacity();
    controller->ui().setExpandedID(item->id());
    sim.scheduler->advance(20ms);
    EXPECT_GT(card->chromeOpacity(), turned);
    controller->ui().setExpandedID(std::nullopt);
    // 160 ms is longer than a whole fade, so it is enough from whatever opacity the turn was made
    // at.
    sim.scheduler->advance(160ms);
    EXPECT_EQ(card->chromeOpacity(), 0);
    // Checked one by one, because shown() is already false when a single one of the three is
    // hidden.
    EXPECT_FALSE(card->closeButton()->isVisibleTo(card.get()));
    EXPECT_FALSE(card->sizePill()->isVisibleTo(card.get()));
    EXPECT_FALSE(card->toolbarButtons().front()->isVisibleTo(card.get()));

    // No card is expanded in the UI state at this point, so the full opacity comes from the last
    // constructor argument, with no time advanced.
    VaralCard preview(item, *controller, nullptr, true);
    EXPECT_EQ(preview.chromeOpacity(), 1) << "a card made already out shows its chrome at once";
}

TEST(VaralCardPillTest, TheSizePillNamesPixelsAndBytes) {
    // The size in bytes is checked by its unit alone, which leaves the digits and the decimal sign
    // free.
    const QString text =
        VaralCard::sizePillText({.pixelWidth = 2880, .pixelHeight = 1800, .byteCount = 1'234'567});
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("2880 × 1800 · "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith("MB")) << text.toStdString();
}

} // namespace
} // namespace orbel::vistrel::test
