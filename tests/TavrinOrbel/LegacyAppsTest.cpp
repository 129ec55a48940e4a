/*
 * Checks how settings and data of replaced applications are taken over, and how those applications
 * are listed, shown and closed. importIfNeeded works tool by tool and marks a finished one with an
 * imported flag in the standard settings. Settings come from a foreign preference domain, files
 * from the former application's folder. Calling it twice in one test stands for two launches,
 * because the flags and folders carry over. The later tests turn to the application list and to
 * App, which asks the workspace.
 */
#include "TavrinOrbel/LegacyApps.h"
#include "OrbelCore/Orbel.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orbel {
namespace {

class LegacyAppsTest : public test::SimTest {
protected:
    std::vector<ToolInfo> infos() {
        std::vector<ToolInfo> result;
        for (const auto& tool : makeTools(context()))
            result.push_back(tool->info());
        return result;
    }
    // Creates the folder as well as naming it, so even calling it inside an expectation makes it
    // exist. The test for a missing folder therefore does not call it.
    QString formerFolder(const QString& name) {
        const QString path = sim.fileSystem->applicationSupportDirectory() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Builds the path and creates nothing, unlike formerFolder.
    QString dataFolder(const QString& name) { return Orbel::supportDirectory() + "/" + name; }
};

// Three keys go in and one comes out: the window frame and status item keys are dropped, and the
// log counts the 1 that was stored.
TEST_F(LegacyAppsTest, SettingsAreImportedWithoutWindowAndStatusItemKeys) {
    sim.preferences->setForeignDomain("br.com.tavrin.vistrel", {{"NSWindow Frame Editor", "0 0 10 10"},
                                                                {"NSStatusItem Visible", true},
                                                                {"saveFolderPath", "/home/ana/Capturas"}});
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_EQ(sim.preferences->storedDomain("br.com.tavrin.orbel.vistrel"),
              (QVariantMap{{"saveFolderPath", "/home/ana/Capturas"}}));
    EXPECT_TRUE(sim.log->contains("Tavrin Orbel: ajustes de br.com.tavrin.vistrel importados (1 chaves)"));
    auto standard = context().standardDefaults();
    for (const char* id : {"vistrel", "ambrix", "halvex", "awake", "presentation"})
        EXPECT_TRUE(standard->boolValue(QString("imported.") + id)) << id;
}

TEST_F(LegacyAppsTest, SettingsNeverOverwriteAndImportOnlyOnce) {
    sim.preferences->setForeignDomain("br.com.tavrin.ambrix", {{"maxItems", 500}});
    context().defaults("ambrix")->set("maxItems", 100);
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_EQ(context().defaults("ambrix")->integer("maxItems"), 100);

    // With the value removed, the rule against overwriting can no longer explain an unchanged
    // result: if the second call imported anything, 500 would appear here.
    context().defaults("ambrix")->remove("maxItems");
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_FALSE(context().defaults("ambrix")->hasStoredValue("maxItems"));
}

// The target's state decides for the folder as a whole. Vistrel has no files yet and gets
// everything, sub-folders included; Ambrix holds mine.json, so not even the differently named
// history.json is copied.
TEST_F(LegacyAppsTest, DataIsCopiedWithSubFoldersOnlyIntoAnEmptyFolder) {
    write(formerFolder("Vistrel") + "/varal/A/item.json", "{}");
    write(formerFolder("Vistrel") + "/notes.txt", "x");
    write(formerFolder("Ambrix") + "/history.json", "[]");
    write(dataFolder("Ambrix") + "/mine.json", "keep");

    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_TRUE(QFileInfo::exists(dataFolder("Vistrel") + "/varal/A/item.json"));
    EXPECT_TRUE(QFileInfo::exists(dataFolder("Vistrel") + "/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder("Ambrix") + "/history.json"));
    EXPECT_TRUE(sim.log->contains("Tavrin Orbel: dados de " + formerFolder("Vistrel") + " copiados para " +
                                  dataFolder("Vistrel")));
    // Nothing is taken from the former application's folder.
    EXPECT_TRUE(QFileInfo::exists(formerFolder("Vistrel") + "/notes.txt"));
}

TEST_F(LegacyAppsTest, AMissingFormerFolderLogsNothingAndStillCountsAsDone) {
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_FALSE(sim.log->contains("dados de"));
    EXPECT_TRUE(context().standardDefaults()->boolValue("imported.vistrel"));
}

// A file goes through a dotted .importing name before it gets its own, so an unfinished b.png does
// not appear under its final name. The failed move leaves the flag unset and no temporary file
// behind; the next call fills in b.png and lets the existing a.png stand.
TEST_F(LegacyAppsTest, AnInterruptedDataCopyIsFinishedAtTheNextLaunchWithoutOverwriting) {
    write(formerFolder("Vistrel") + "/a.png", "A");
    write(formerFolder("Vistrel") + "/b.png", "B");
    sim.fileSystem->failNextMove(dataFolder("Vistrel") + "/.b.png.importing");
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    auto standard = context().standardDefaults();
    EXPECT_FALSE(standard->boolValue("imported.vistrel"));
    EXPECT_TRUE(QFileInfo::exists(dataFolder("Vistrel") + "/a.png"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder("Vistrel") + "/b.png"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder("Vistrel") + "/.b.png.importing"));

    write(dataFolder("Vistrel") + "/a.png", "edited since");
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_TRUE(standard->boolValue("imported.vistrel"));
    QFile b(dataFolder("Vistrel") + "/b.png");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "B");
    QFile a(dataFolder("Vistrel") + "/a.png");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "edited since");
}

// The same move fails on two launches. The first leaves the flag unset and logs no loss; the
// second sets the flag and logs b.png as not copied, so a file that cannot be copied does not
// bring the import back at each launch.
TEST_F(LegacyAppsTest, ACopyThatKeepsFailingIsResumedOnceThenGivenUpWithWhatWasLeft) {
    write(formerFolder("Vistrel") + "/a.png", "A");
    write(formerFolder("Vistrel") + "/b.png", "B");
    write(formerFolder("Vistrel") + "/c.png", "C");
    auto standard = context().standardDefaults();
    const QString failing = dataFolder("Vistrel") + "/.b.png.importing";

    sim.fileSystem->failNextMove(failing);
    LegacyApps::importIfNeeded(*standard, infos());
    EXPECT_FALSE(standard->boolValue("imported.vistrel"));
    EXPECT_FALSE(sim.log->contains("não copiados")) << "the next launch tries again";

    sim.fileSystem->failNextMove(failing);
    LegacyApps::importIfNeeded(*standard, infos());
    EXPECT_TRUE(standard->boolValue("imported.vistrel"));
    EXPECT_TRUE(
        sim.log->contains("Tavrin Orbel: dados de " + formerFolder("Vistrel") + " não copiados: b.png"));

    // The folder is the user's now: nothing is copied into it any more.
    const auto linesBefore = sim.log->lines.size();
    // No failure is armed now, so b.png would be copied if the import still ran; the unchanged
    // number of log lines shows that it does not.
    LegacyApps::importIfNeeded(*standard, infos());
    EXPECT_FALSE(QFileInfo::exists(dataFolder("Vistrel") + "/b.png"));
    EXPECT_EQ(sim.log->lines.size(), linesBefore);
}

TEST_F(LegacyAppsTest, AppsListsTheReplacedApplicationsInToolOrder) {
    const auto apps = LegacyApps::apps(infos());
    ASSERT_EQ(apps.size(), 5u);
    const QStringList expected{"br.com.tavrin.vistrel", "br.com.tavrin.ambrix", "app.spacerabbit",
                               "com.quilvor.Drowsel", "com.tavrin.halvex"};
    for (size_t i = 0; i < apps.size(); ++i)
        EXPECT_EQ(apps[i].bundleID, expected[int(i)]);
    EXPECT_EQ(apps[0].toolName, "Capturas");
    EXPECT_EQ(apps[4].toolName, "Disco");
}

// Instances are matched by bundle id: 10 and 12 are asked and 11 is left alone. The same const App
// then answers false, so isRunning() reads the workspace at each call rather than keeping an
// answer.
TEST_F(LegacyAppsTest, QuittingAsksEveryInstanceOfThatApplicationOnly) {
    sim.workspace->running = {{"com.tavrin.halvex", 10, "Halvex"},
                              {"br.com.tavrin.ambrix", 11, "Ambrix"},
                              {"com.tavrin.halvex", 12, "Halvex"}};
    const LegacyApps::App halvex{"com.tavrin.halvex", "Disco"};
    EXPECT_TRUE(halvex.isRunning());
    halvex.quit();
    ASSERT_EQ(sim.workspace->terminateRequests.size(), 2u);
    EXPECT_EQ(sim.workspace->terminateRequests[0].pid, 10);
    EXPECT_EQ(sim.workspace->terminateRequests[1].pid, 12);
    EXPECT_FALSE(halvex.isRunning());
    // Not running: nothing to ask.
    halvex.quit();
    EXPECT_EQ(sim.workspace->terminateRequests.size(), 2u);
}

// The App is made before the application is installed and still finds it later, so the lookup
// happens at each call. Until then displayName() falls back to the bundle id and revealing does
// nothing; afterwards the name is given without .app.
TEST_F(LegacyAppsTest, RevealAndDisplayNameNeedTheApplicationInstalled) {
    const LegacyApps::App drowsel{"com.quilvor.Drowsel", "Acordado"};
    drowsel.revealInFinder();
    EXPECT_TRUE(sim.fileManager->reveals.empty());
    EXPECT_EQ(drowsel.displayName(), "com.quilvor.Drowsel");

    sim.workspace->catalogue.push_back(
        {"/Applications/Drowsel.app", "com.quilvor.Drowsel", "Drowsel.app", {}});
    EXPECT_EQ(drowsel.displayName(), "Drowsel");
    drowsel.revealInFinder();
    ASSERT_EQ(sim.fileManager->reveals.size(), 1u);
    EXPECT_EQ(sim.fileManager->reveals[0], QStringList{"/Applications/Drowsel.app"});
}

} // namespace
} // namespace orbel
