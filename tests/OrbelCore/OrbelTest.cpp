/*
 * Checks the application-wide helpers: language choice, preference suites, data folders, shown
 * paths, the settings hook, the version and the login item. The tests change the simulated
 * platform's fields and then ask again, so the helpers have to read bundle identifier, languages
 * and version afresh and not keep an earlier answer. Folder paths depend on the bundle identifier,
 * and dataDirectory() creates its folder where supportDirectory() just names one.
 */
#include "OrbelCore/Orbel.h"
#include "OrbelCore/LoginItem.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFileInfo>

namespace orbel {
namespace {

class OrbelTest : public test::SimTest {};

TEST_F(OrbelTest, LanguageChoiceFollowsTheFirstPreferredLanguage) {
    struct Case {
        QStringList languages;
        QString expected;
    };
    // The fourth case lists Portuguese second and still gets English, so later languages are not
    // searched. The region does not matter: pt-BR, pt-PT and pt give the same text.
    const Case cases[] = {
        {{"pt-BR", "en"}, "Capturas"},       {{"pt-PT"}, "Capturas"}, {{"pt"}, "Capturas"},
        {{"en-US", "pt-BR"}, "Screenshots"}, {{}, "Screenshots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(",").toStdString());
        sim.appInfo->languages = c.languages;
        EXPECT_EQ(Orbel::localized("Screenshots", "Capturas"), c.expected);
    }
}

TEST_F(OrbelTest, ToolSuitesAreNamedAfterTheBundleIdentifierAndKeptByTheContext) {
    EXPECT_EQ(Orbel::defaultsDomain("vistrel"), "br.com.tavrin.orbel.vistrel");
    auto suite = context().defaults("vistrel");
    EXPECT_EQ(suite->name(), "br.com.tavrin.orbel.vistrel");
    suite->set("x", 1);
    EXPECT_EQ(sim.preferences->storedDomain("br.com.tavrin.orbel.vistrel").value("x").toInt(), 1);
    // Compares shared pointers, so the second request must return the same object and not an equal
    // suite opened anew.
    EXPECT_EQ(context().defaults("vistrel"), suite);

    sim.appInfo->bundleId = "";
    EXPECT_EQ(Orbel::bundleID(), "br.com.tavrin.orbel");
    EXPECT_EQ(Orbel::defaultsDomain("awake"), "br.com.tavrin.orbel.awake");
}

TEST_F(OrbelTest, ASuiteThatCannotBeOpenedFallsBackToTheStandardSuite) {
    sim.preferences->refuseSuite("br.com.tavrin.orbel.halvex");
    auto suite = context().defaults("halvex");
    EXPECT_EQ(suite->name(), "br.com.tavrin.orbel");
    suite->set("warningThreshold", 10);
    // The value written through the fallback is visible in the standard suite, so such a tool
    // shares its keys with whatever else uses that suite.
    EXPECT_EQ(context().standardDefaults()->integer("warningThreshold"), 10);
}

TEST_F(OrbelTest, DebugBuildsKeepTheirDataApart) {
    EXPECT_FALSE(Orbel::isDebugBuild());
    EXPECT_TRUE(Orbel::supportDirectory().endsWith("/Tavrin Orbel"));
    sim.appInfo->bundleId = "br.com.tavrin.orbel.debug";
    EXPECT_TRUE(Orbel::isDebugBuild());
    EXPECT_TRUE(Orbel::supportDirectory().endsWith("/Tavrin Orbel Debug"));
    // Asking for the path must leave the disk untouched.
    EXPECT_FALSE(QFileInfo::exists(Orbel::supportDirectory()));
}

TEST_F(OrbelTest, DataDirectoryIsCreatedOnDemandAndStable) {
    const QString first = Orbel::dataDirectory("Modelos");
    const QString second = Orbel::dataDirectory("Modelos");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_EQ(first, sim.fileSystem->applicationSupportDirectory() + "/Tavrin Orbel/Modelos");
}

TEST_F(OrbelTest, ADataDirectoryThatCannotBeCreatedIsStillAnswered) {
    // A plain file takes the place of the support folder, which keeps a subfolder from being
    // created beneath it.
    QFile blocker(Orbel::supportDirectory());
    // Opening a file for writing does not create missing parent folders, so they are made first.
    QDir().mkpath(QFileInfo(blocker.fileName()).path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = Orbel::dataDirectory("Ambrix");
    EXPECT_TRUE(path.endsWith("/Tavrin Orbel/Ambrix"));
    EXPECT_FALSE(QFileInfo(path).isDir());
}

TEST_F(OrbelTest, DisplayPathAbbreviatesOnlyTheHomeFolder) {
    EXPECT_EQ(Orbel::displayPath(home() + "/Pictures/Vistrel"), "~/Pictures/Vistrel");
    EXPECT_EQ(Orbel::displayPath(home()), "~");
    EXPECT_EQ(Orbel::displayPath("/tmp/other"), "/tmp/other");
    // The home path followed directly by "extra" is a different folder: the prefix counts only at
    // a path separator or at the end.
    EXPECT_EQ(Orbel::displayPath(home() + "extra/file"), home() + "extra/file");
}

TEST_F(OrbelTest, OpenSettingsWaitsForTheShellsHandler) {
    // Asking before the shell is up does nothing and does not fail.
    context().openSettings(QString("awake"));
    std::vector<std::optional<QString>> asked;
    context().setOpenSettingsHandler([&](const std::optional<QString>& id) { asked.push_back(id); });
    context().openSettings(QString("awake"));
    context().openSettings();
    // Two requests and not three: the one made before the handler was set is dropped, not queued.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], QString("awake"));
    EXPECT_EQ(asked[1], std::nullopt);
}

TEST_F(OrbelTest, VersionFallsBackToDev) {
    sim.appInfo->version = QString("2.3");
    EXPECT_EQ(Orbel::version(), "2.3");
    sim.appInfo->version.reset();
    EXPECT_EQ(Orbel::version(), "dev");
}

TEST_F(OrbelTest, LoginItemPassesThePlatformErrorOn) {
    EXPECT_FALSE(LoginItem::isEnabled());
    ASSERT_TRUE(LoginItem::set(true).ok);
    EXPECT_TRUE(LoginItem::isEnabled());
    sim.loginItem->nextError = platform::Result::failure("Operação não permitida", 1);
    const auto result = LoginItem::set(false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Operação não permitida");
    EXPECT_TRUE(LoginItem::isEnabled());
    sim.loginItem->state = platform::LoginItem::Status::requiresApproval;
    EXPECT_TRUE(LoginItem::requiresApproval());
    // Waiting for approval does not count as enabled.
    EXPECT_FALSE(LoginItem::isEnabled());
}

} // namespace
} // namespace orbel
