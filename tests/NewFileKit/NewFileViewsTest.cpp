/*
 * Builds the panel, the settings page and the menu row as real widgets over a started tool and a
 * simulated platform, then reads their labels and clicks their controls. The template folder is
 * prepared first and the store reloaded, because each view is checked against what the store
 * lists. Effects are looked up where they land: files on disk, the simulated file manager, or the
 * text a label shows afterwards.
 */
#include "NewFileFixture.h"

#include "NewFileKit/FinderMenuRow.h"
#include "NewFileKit/NewFilePanelView.h"
#include "NewFileKit/NewFileSettings.h"
#include "NewFileKit/NewFileSettingsView.h"
#include "NewFileKit/TemplateChip.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SwitchToggle.h"

#include <QGridLayout>

namespace orbel::newfile::test {
namespace {

class NewFileViewsTest : public NewFileFixture {
protected:
    void SetUp() override {
        NewFileFixture::SetUp();
        tool->start();
    }
    // Keeps only the named templates in the folder.
    void keepOnly(const QStringList& names) {
        // Factory files deleted here stay away after the reload, because starting the tool has
        // already seeded the folder. A name with no file in the folder is not created, and an
        // empty list removes every listed template.
        for (const FileTemplate& file : tool->store().templates()) {
            if (!names.contains(file.id()))
                QFile::remove(file.path);
        }
        tool->store().reload();
    }
    static QStringList texts(QWidget& view) {
        QStringList all;
        // The search goes through nested children too, but finds only KitLabel widgets.
        for (auto* label : view.findChildren<KitLabel*>())
            all << label->text();
        return all;
    }
    // Actions the panel hands over on closing wait here until a test runs them, so a test can look
    // at the state between the click and its effect.
    std::vector<std::function<void()>> dismissed;
    PanelDismiss dismiss() {
        return [this](std::function<void()> action) { dismissed.push_back(std::move(action)); };
    }
};

TEST_F(NewFileViewsTest, FourTemplatesFillARowOfThreeAndOneMore) {
    keepOnly({"CSS.css", "CSV.csv", "HTML.html", "PHP.php"});
    NewFilePanelView panel(*tool, dismiss());
    ASSERT_NE(panel.grid(), nullptr);
    // The count covers every item in the layout, so a spacer added to the grid would break it as
    // surely as a missing chip.
    EXPECT_EQ(panel.grid()->count(), 4);
    EXPECT_EQ(panel.grid()->rowCount(), 2);
    EXPECT_EQ(panel.grid()->columnCount(), NewFilePanelView::kColumns);
}

TEST_F(NewFileViewsTest, AChipClosesThePanelFirstThenCreatesWhereTheFileManagerIs) {
    keepOnly({"PHP.php"});
    const QString shown = folder("Projetos");
    sim.fileManager->frontFolderAnswer = shown;
    NewFilePanelView panel(*tool, dismiss());
    auto chips = panel.findChildren<TemplateChip*>();
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0]->toolTip(), "Novo arquivo .php");
    chips[0]->click();
    // The click alone must create nothing: the file may appear only once the dismissal has run its
    // action.
    EXPECT_FALSE(QFile::exists(shown + "/sem título.php"));
    ASSERT_EQ(dismissed.size(), 1u);
    dismissed[0]();
    // The action only starts the creation, and draining the scheduler lets the queued work finish.
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(shown + "/sem título.php"));
}

TEST_F(NewFileViewsTest, AnEmptyFolderSaysSoInThePanelAndInTheSettings) {
    keepOnly({});
    NewFilePanelView panel(*tool, dismiss());
    EXPECT_TRUE(texts(panel).contains("Nenhum modelo. Ponha arquivos na pasta de modelos."));
    NewFileSettingsView page(*tool, context().hotKeys());
    EXPECT_TRUE(texts(page).contains("A pasta de modelos está vazia."));
}

TEST_F(NewFileViewsTest, TheHintNamesTheShortcutOnlyWhenThereIsOne) {
    // Without a shortcut the whole tail after the parenthesis goes, separator included.
    EXPECT_EQ(NewFilePanelView::hintText(std::nullopt, "~/Desktop"),
              "Na pasta aberta no gerenciador de arquivos (sem janela aberta: ~/Desktop)");
    EXPECT_EQ(
        NewFilePanelView::hintText(QString("Ctrl+Alt+N"), "~"),
        "Na pasta aberta no gerenciador de arquivos (sem janela aberta: ~) · Ctrl+Alt+N em qualquer app");
}

TEST_F(NewFileViewsTest, TheSettingsShowARefusedShortcutAndBringBackDeletedFactoryTemplates) {
    NewFileSettingsView page(*tool, context().hotKeys());
    EXPECT_EQ(page.shortcutLabel()->detailLabel()->text(), NewFileSettingsView::kShortcutHint);
    const KeyCombo taken(46, platform::ModifierFlag::control | platform::ModifierFlag::option);
    // The combination must be owned by someone else before it is set, since the refusal is
    // expected in the label straight after setHotKey.
    sim.hotKeys->ownedElsewhere.insert({taken.keyCode, taken.modifierFlags()});
    tool->settings().setHotKey(taken);
    EXPECT_EQ(page.shortcutLabel()->detailLabel()->text(), NewFileSettingsView::kShortcutRefused);
    tool->settings().setHotKey(NewFileSettings::kDefaultHotKey);
    EXPECT_EQ(page.shortcutLabel()->detailLabel()->text(), NewFileSettingsView::kShortcutHint);

    // Rows are compared with this starting count, so other rows in the section do not matter.
    const int rows = page.templatesSection()->rowCount();
    QFile::remove(templatesFolder() + "/JSON.json");
    tool->store().reload();
    EXPECT_EQ(page.templatesSection()->rowCount(), rows - 1);
    // No reload follows the click: the button itself has to bring the file back and the row with
    // it.
    page.restoreButton()->click();
    EXPECT_EQ(page.templatesSection()->rowCount(), rows);
}

TEST_F(NewFileViewsTest, TheMenuSwitchShowsWhatIsInstalledOrSaysWhatIsMissing) {
    // Availability is set before each row is built, and a second row is made for the other case
    // instead of expecting the first to change.
    sim.fileManager->extensionAvailable = false;
    FinderMenuRow unavailable;
    EXPECT_EQ(unavailable.toggle(), nullptr);
    EXPECT_EQ(unavailable.label()->detailLabel()->text(), FinderMenuRow::kUnavailable);

    sim.fileManager->extensionAvailable = true;
    sim.fileManager->extensionEnabled = false;
    FinderMenuRow row;
    ASSERT_NE(row.toggle(), nullptr);
    EXPECT_FALSE(row.toggle()->isChecked());
    row.toggle()->click();
    EXPECT_TRUE(sim.fileManager->extensionEnabled);
    EXPECT_EQ(row.label()->detailLabel()->text(), FinderMenuRow::kOn);
}

} // namespace
} // namespace orbel::newfile::test
