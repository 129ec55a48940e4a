/*
 * Drives the capture and varal settings pages through their widgets and checks what reaches the
 * stored preferences. The pages share one settings model, and the varal page also works on the
 * live varal. A typical test stores a value, builds a page over it, checks what is shown, then
 * acts on a control and reads the storage again. Restarting replaces the stored values, so a new
 * page is built after each restart. Showing a page must never change a stored value.
 */
#include "PagesFixture.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SwitchToggle.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/SettingsPages/CaptureSettings.h"
#include "VistrelKit/SettingsPages/CountStepper.h"
#include "VistrelKit/SettingsPages/LabelledRow.h"
#include "VistrelKit/SettingsPages/VaralSettings.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace orbel::vistrel::test {
namespace {

class CaptureAndVaralTabsTest : public PagesFixture {
protected:
    // A section without a header adds an empty string, so it still holds its place in the compared
    // order.
    QStringList headers(const SettingsPage& page) {
        QStringList result;
        for (SettingsSection* section : page.sections())
            result << (section->headerLabel() ? section->headerLabel()->text() : QString());
        return result;
    }
};

TEST_F(CaptureAndVaralTabsTest, SectionsInOrder) {
    CaptureSettings capture(*settings);
    EXPECT_EQ(headers(capture),
              (QStringList{"Arquivo", "Depois de capturar", "Captura", "Gravação", "Editor", "Privacidade"}));
    VaralSettings varalPage(*settings, *varal);
    EXPECT_EQ(headers(varalPage), (QStringList{"Varal", "", "Prateleira", ""}));
}

TEST_F(CaptureAndVaralTabsTest, PickersShowTheStoredValueAndStoreTheChosenOne) {
    struct Case {
        const char* key;
        QVariant stored;
        int shownIndex;
        int chosenIndex;
        QVariant chosenValue;
    };
    // The values 1600 and 45 match no option, so the picker shows no selection, index -1. In each
    // row the chosen index differs from the shown one, because a combo box signals a new index
    // only when it really changes.
    const Case cases[] = {
        {"outputScale", "retina", 1, 0, "points"},
        {"maxLongEdge", 2000, 2, 3, 2576},
        {"maxLongEdge", 1600, -1, 1, 1568},
        {"format", "png", 0, 1, "jpeg"},
        {"afterSelection", "immediate", 2, 1, "editor"},
        {"recordingFormat", "gif", 1, 0, "mp4"},
        {"varalPeek", "medium", 1, 2, "large"},
        {"varalLifetime", 60, 3, 4, 300},
        {"varalLifetime", 45, -1, 0, 0},
        {"varalScreen", "pointer", 1, 0, "main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        restart({{c.key, c.stored}});
        CaptureSettings capture(*settings);
        VaralSettings varalPage(*settings, *varal);
        // Both pages are built for each case, so one table can name a row on either of them by its
        // preference key.
        const std::map<QString, SettingsPickerRow*> rows{
            {"outputScale", capture.sizeRow()},
            {"maxLongEdge", capture.longEdgeRow()},
            {"format", capture.formatRow()},
            {"afterSelection", capture.afterSelectionRow()},
            {"recordingFormat", capture.recordingRow()},
            {"varalPeek", varalPage.peekRow()},
            {"varalLifetime", varalPage.lifetimeRow()},
            {"varalScreen", varalPage.screenRow()},
        };
        QComboBox* picker = rows.at(c.key)->picker();
        // The check before the choice proves that building the page did not replace an unlisted
        // value with a nearby option.
        EXPECT_EQ(picker->currentIndex(), c.shownIndex);
        // A value no option has stays stored while the page is only shown.
        EXPECT_EQ(stored(c.key), c.stored);
        picker->setCurrentIndex(c.chosenIndex);
        EXPECT_EQ(stored(c.key), c.chosenValue);
    }
}

TEST_F(CaptureAndVaralTabsTest, PickerOptionTexts) {
    CaptureSettings capture(*settings);
    VaralSettings varalPage(*settings, *varal);
    auto texts = [](SettingsPickerRow* row) {
        QStringList result;
        for (int i = 0; i < row->picker()->count(); ++i)
            result << row->picker()->itemText(i);
        return result;
    };
    // The order of these texts gives meaning to the indexes used in the picker test: "2000 px" is
    // index 2 there as well as here.
    EXPECT_EQ(texts(capture.sizeRow()),
              (QStringList{"1x (o que você vê na tela)", "HiDPI (resolução nativa)"}));
    EXPECT_EQ(texts(capture.longEdgeRow()),
              (QStringList{"Sem limite", "1568 px (IA padrão)", "2000 px", "2576 px (IA alta resolução)"}));
    EXPECT_EQ(texts(capture.afterSelectionRow()),
              (QStringList{"Mostrar a barra de anotação na tela", "Abrir o editor", "Capturar na hora"}));
    EXPECT_EQ(texts(varalPage.lifetimeRow()),
              (QStringList{"Até eu tirar", "10 segundos", "30 segundos", "1 minuto", "5 minutos"}));
}

TEST_F(CaptureAndVaralTabsTest, JpegQualityRowFollowsTheFormatAndReadsWholePercents) {
    // The page has to be shown, because isVisible is false for a widget whose parents are hidden,
    // whatever the format is.
    auto* capture = show(new CaptureSettings(*settings));
    EXPECT_FALSE(capture->qualityRow()->isVisible());
    capture->formatRow()->picker()->setCurrentIndex(1);
    EXPECT_TRUE(capture->qualityRow()->isVisible());
    EXPECT_EQ(capture->qualityText()->text(), "85%");

    QSlider* slider = capture->qualitySlider();
    // Home and End move a slider to its ends, so the two key presses reveal its range: 40% to
    // 100%, stored as 0.4 to 1.0.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(settings->get(setting::jpegQuality), 0.4);
    EXPECT_EQ(capture->qualityText()->text(), "40%");
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(settings->get(setting::jpegQuality), 1.0);
    EXPECT_EQ(capture->qualityText()->text(), "100%");

    capture->formatRow()->picker()->setCurrentIndex(0);
    EXPECT_FALSE(capture->qualityRow()->isVisible());

    // The model keeps qualities down to 0.3, below the slider's start.
    restart({{"format", "jpeg"}, {"jpegQuality", 0.3}});
    CaptureSettings low(*settings);
    // The label shows the real quality while the slider can only rest at its minimum of 40%. If
    // that clamped position were written back, merely opening the page would raise the quality
    // from 0.3 to 0.4.
    EXPECT_EQ(low.qualityText()->text(), "30%");
    EXPECT_EQ(low.qualitySlider()->value(), low.qualitySlider()->minimum());
    EXPECT_DOUBLE_EQ(settings->get(setting::jpegQuality), 0.3) << "showing it changes nothing";
}

TEST_F(CaptureAndVaralTabsTest, RecordingDetailFollowsTheChoice) {
    CaptureSettings capture(*settings);
    // The label is fetched once and read again after the choice, so the row must change its text
    // in place, not replace the label.
    KitLabel* detail = capture.recordingRow()->label()->detailLabel();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->text(), "Vídeo H.264 a 30 quadros por segundo, na resolução da tela.");
    capture.recordingRow()->picker()->setCurrentIndex(1);
    EXPECT_EQ(detail->text(),
              "12 quadros por segundo, até 960 px de largura: bom para mostrar um passo a passo curto.");
}

TEST_F(CaptureAndVaralTabsTest, FolderShowsWithTildeAndTheChooserReplacesItOnlyWhenAnswered) {
    const QString inHome = home() + "/Capturas/Trabalho";
    // The home folder is shortened to "~" for display only; the preference and the chooser's start
    // folder keep the full path.
    restart({{"saveFolderPath", inHome}});
    CaptureSettings capture(*settings);
    EXPECT_EQ(capture.folderText()->text(), "~/Capturas/Trabalho");
    EXPECT_EQ(capture.folderButton()->text(), "Escolher…");

    // Cancelled: nothing changes.
    capture.folderButton()->click();
    // No answer is queued for this first click, which the simulated dialog treats as cancelling.
    ASSERT_EQ(sim.dialogs->folderRequests.size(), 1u);
    EXPECT_EQ(sim.dialogs->folderRequests[0].startFolder, inHome);
    EXPECT_EQ(sim.dialogs->folderRequests[0].prompt, "Escolher");
    EXPECT_TRUE(sim.dialogs->folderRequests[0].canCreateFolders);
    EXPECT_EQ(stored("saveFolderPath"), inHome);

    // Queued answers are used by the next request, so this must come before the click.
    sim.dialogs->folderAnswers.push_back(QStringLiteral("/media/disco/Capturas"));
    capture.folderButton()->click();
    EXPECT_EQ(stored("saveFolderPath"), "/media/disco/Capturas");
    EXPECT_EQ(capture.folderText()->text(), "/media/disco/Capturas");

    // A stored "~" path opens the chooser in the home folder's real path.
    restart({{"saveFolderPath", "~/Imagens"}});
    CaptureSettings tilde(*settings);
    tilde.chooseFolder();
    // "~" is expanded for the dialog, which needs a real path.
    EXPECT_EQ(sim.dialogs->folderRequests.back().startFolder, home() + "/Imagens");
}

TEST_F(CaptureAndVaralTabsTest, StepperCountsCapturesBetweenOneAndThirty) {
    auto* page = show(new VaralSettings(*settings, *varal));
    CountStepper* stepper = page->maxItemsStepper();
    EXPECT_EQ(stepper->text(), "8 capturas");
    stepper->setFocus();
    // Forty presses are more than the whole range, so the count must stop at 1 instead of reaching
    // 8 - 40 = -32. The same number of presses upwards below must stop at 30.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(stepper, Qt::Key_Down);
    EXPECT_EQ(stored("varalMaxItems"), 1);
    // The unit follows the count: singular at 1, plural again at 2.
    EXPECT_EQ(stepper->text(), "1 captura");
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(stepper->text(), "2 capturas");
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(stored("varalMaxItems"), 30);
}

TEST_F(CaptureAndVaralTabsTest, VaralSwitchesStayUsableWithTheVaralOff) {
    auto* page = show(new VaralSettings(*settings, *varal));
    // The page is already open when the varal is switched off, so this also covers controls that
    // might react to the change.
    settings->set(setting::varalEnabled, false);
    EXPECT_TRUE(page->peekRow()->isEnabled());
    EXPECT_TRUE(page->lifetimeRow()->isEnabled());
    EXPECT_TRUE(page->maxItemsStepper()->isEnabled());
    EXPECT_TRUE(page->shelfRow()->isEnabled());
    // The shelf has its own switch and stores its choice even while the varal is off. It starts
    // on, so one click stores false.
    page->shelfRow()->toggle()->click();
    EXPECT_EQ(stored("shelfEnabled"), false);
    EXPECT_EQ(page->shelfRow()->label()->detailLabel()->text().left(37),
              "Ao arrastar arquivos em qualquer app,");
}

TEST_F(CaptureAndVaralTabsTest, ClearingFollowsTheVaralsCaptures) {
    VaralSettings page(*settings, *varal);
    EXPECT_EQ(page.clearButton()->text(), "Limpar o varal agora");
    // An empty varal leaves nothing to clear, so the button starts disabled.
    EXPECT_FALSE(page.clearButton()->isEnabled());

    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    // Captures are added after the page was built. The button must follow the varal's changes, not
    // just its state at the start.
    varal->add(std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal")));
    varal->add(std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal")));
    EXPECT_TRUE(page.clearButton()->isEnabled());

    // One click removes both captures, and the button disables itself again as a result.
    page.clearButton()->click();
    EXPECT_TRUE(varal->items().isEmpty());
    EXPECT_FALSE(page.clearButton()->isEnabled());
}

} // namespace
} // namespace orbel::vistrel::test
