/*
 * Checks how a BrowserModel fills its targets and link rules from what is on the simulated
 * machine. Applications are put in the catalogue, and another program's settings into its
 * preferences, before the model is built, because construction already does the first discovery
 * and import. The tests then call addInstalledBrowsers or importFromChoosy again to see that a
 * second run adds nothing twice. What is left out matters as much as what is found, so most
 * catalogues also hold entries that must be refused.
 */
#include "BrowserFixture.h"

#include "Platform/PropertyList.h"

namespace orbel::browser {
namespace {

constexpr char kChoosy[] = "com.choosyosx.Choosy";

class BrowserDiscoveryTest : public test::BrowserFixture {
protected:
    // An application in the catalogue that opens https links and HTML files.
    QString browser(const QString& file, const QString& identity, const QString& name,
                    bool userOnly = false) {
        // The entry just installed is the last in the catalogue, so the lines that follow complete
        // that one.
        const QString path = install(file, identity, name);
        sim.workspace->catalogue.back().contentTypes = {"text/html"};
        sim.workspace->catalogue.back().userOnly = userOnly;
        return path;
    }
    // The label of each target in order, with its profile in brackets when it has one, so one list
    // comparison checks both.
    QStringList labels(const BrowserModel& model) const {
        QStringList result;
        for (const BrowserTarget& target : model.targets())
            result << target.label + (target.profile ? " [" + *target.profile + "]" : QString());
        return result;
    }
    // The import reads from two places: the browser list from the preferences domain and the rules
    // from a separate property list file. This fills both.
    void choosy(const QVariantList& browsers, const QVariantList& behaviours) {
        sim.preferences->setForeignDomain(kChoosy, {{"browsers", browsers}});
        sim.preferences->setForeignFile(kChoosy, "behaviours.plist",
                                        *platform::PropertyList::encode(QVariant(behaviours)));
    }
    static QVariantMap behaviour(const QString& predicate, const QString& path, const QVariant& profile = {},
                                 const QVariant& enabled = {}) {
        // Profile and enabled are written only when given, so a rule can lack the member
        // altogether. An empty string counts as given and is written.
        QVariantMap argument{{"path", path}};
        if (profile.isValid())
            argument["profileName"] = profile;
        QVariantMap map{{"predicate", predicate}, {"behaviourArgument", argument}};
        if (enabled.isValid())
            map["enabled"] = enabled;
        return map;
    }
};

TEST_F(BrowserDiscoveryTest, TheFirstRunFindsTheBrowsersInstalledForEveryUser) {
    browser("firefox-esr.desktop", "firefox-esr", "Firefox ESR");
    browser("google-chrome.desktop", "google-chrome", "Google Chrome");
    // Made in the same way as the two browsers, yet it must not become a target; neither may a
    // debug build of our own application.
    browser("org.gnome.Terminal.desktop", "org.gnome.Terminal", "Terminal");
    browser("br.com.tavrin.orbel.debug.desktop", "br.com.tavrin.orbel.debug", "Tavrin Orbel Debug");
    // Installed without the HTML content type, so handling links alone is not enough to count as a
    // browser here.
    install("links-only.desktop", "links-only", "Só Links");

    BrowserModel model(context());
    EXPECT_EQ(labels(model), QStringList({"Firefox ESR", "Chrome"}));
    // Building the model already saved what it found, with no further call.
    ASSERT_TRUE(storedState());
    EXPECT_EQ(storedState()->targets.size(), 2u);

    const int before = writes();
    model.addInstalledBrowsers();
    EXPECT_EQ(model.targets().size(), 2u) << "nothing new the second time";
    EXPECT_GT(writes(), before) << "and it saves all the same";
}

// Browsers installed for the user alone (unpacked in the home, an AppImage integrated by its
// launcher) are found when they declare themselves browsers and their program is there; the
// user's other applications, a browser whose program went, and builds of ours are not.
TEST_F(BrowserDiscoveryTest, BrowsersInstalledForTheUserAloneAreFoundToo) {
    browser("firefox-esr.desktop", "firefox-esr", "Firefox ESR");
    browser("appimagekit_librewolf.desktop", "appimagekit_librewolf", "LibreWolf", true);
    // Without any link scheme, this one can be recognised only by the categories given below.
    const QString categorised = install("zen.desktop", "zen", "Zen Browser");
    sim.workspace->catalogue.back().schemes = {};
    sim.workspace->catalogue.back().categories = {"Network", "WebBrowser"};
    sim.workspace->catalogue.back().userOnly = true;
    // It would pass as a browser, but its program is marked as missing.
    install("gone-browser.desktop", "gone-browser", "Gone");
    sim.workspace->catalogue.back().userOnly = true;
    sim.workspace->catalogue.back().programMissing = true;
    install("notes.desktop", "notes", "Notas");
    // It handles a scheme, but not one for web links, so it is not taken for a browser.
    sim.workspace->catalogue.back().schemes = {"obsidian"};
    sim.workspace->catalogue.back().userOnly = true;
    browser("br.com.tavrin.orbel.desktop", "br.com.tavrin.orbel", "Tavrin Orbel", true);

    BrowserModel model(context());
    EXPECT_EQ(labels(model), QStringList({"Firefox ESR", "LibreWolf", "Zen Browser"}));
    // The last target must point to the file of the browser known by its category.
    EXPECT_EQ(model.targets().back().appPath, categorised);

    model.addInstalledBrowsers();
    EXPECT_EQ(model.targets().size(), 3u) << "nothing new the second time";
}

TEST_F(BrowserDiscoveryTest, ABrowserWithAProfileTargetIsNotAddedAgain) {
    const QString chrome = browser("google-chrome.desktop", "google-chrome", "Google Chrome");
    BrowserModel model(context());
    // The target without a profile goes, so that only the one with the Work profile stands for
    // this browser afterwards.
    model.removeTarget(model.targets().front().id);
    model.addTarget(chrome, "Work");
    // Discovery looks for the application among the targets whatever their profile, so it must not
    // add the plain one back.
    model.addInstalledBrowsers();
    EXPECT_EQ(labels(model), QStringList({"Chrome · Work [Work]"}));
}

// Of the nine entries three become rules. The second github.com is a duplicate, the rule for "x"
// has a refused profile, and the other four have predicates that are not a plain CONTAINS.
TEST_F(BrowserDiscoveryTest, TheImportTakesOnlyPlainContainsRulesAndCountsTheRest) {
    const QString chrome = install("google-chrome.desktop", "google-chrome", "Google Chrome");
    const QString firefox = install("firefox.desktop", "firefox", "Firefox");
    // This file is never installed, so the browser entry that names it must not become a target.
    const QString gone = home() + "/applications/gone.desktop";
    choosy({QVariantMap{{"path", firefox}}, QVariantMap{{"path", gone}},
            QVariantMap{{"path", chrome}, {"profileName", "Default"}}},
           {
               behaviour(R"(URL CONTAINS "github.com")", chrome, "  Profile 1\t"),
               behaviour(R"(URL CONTAINS[c] "jira")", firefox, {}, false),
               behaviour(R"(NOT URL CONTAINS "ads")", firefox),
               behaviour(R"(URL CONTAINS "a" AND URL CONTAINS "b")", firefox),
               behaviour(R"(URL BEGINSWITH "https://x")", firefox),
               behaviour(R"(URL CONTAINS "github.com")", firefox),
               behaviour(R"(URL CONTAINS "news")", home() + "/applications/elsewhere.desktop", ""),
               behaviour(R"(URL CONTAINS "x")", chrome, "../../.ssh"),
               QVariantMap{{"predicate", 3}},
           });

    // The rules are there right after construction, which shows that the first import needs no
    // call.
    BrowserModel model(context());
    ASSERT_TRUE(BrowserModel::choosyInstalled());
    QStringList rules;
    for (const LinkRule& rule : model.rules())
        rules << rule.value + " → " + model.target(rule.targetID)->label + (rule.enabled ? "" : " (off)");
    // The profile loses the blanks around it, CONTAINS[c] is taken like CONTAINS, and a disabled
    // rule comes in switched off. The second github.com names another browser but is dropped, as
    // the value is already in use. A browser missing from the imported list still gets a target,
    // labelled after its file.
    EXPECT_EQ(rules,
              QStringList({"github.com → Chrome · Profile 1", "jira → Firefox (off)", "news → elsewhere"}));
    EXPECT_FALSE(labels(model).join(',').contains("..")) << "a profile that leaves its folder is refused";
    EXPECT_FALSE(labels(model).join(',').contains("gone")) << "a browser no longer installed is skipped";

    const BrowserModel::ImportReport again = model.importFromChoosy();
    // Every usable rule is already in the model, so a second import adds none. The skipped count
    // comes only from entries that cannot be read as rules, not from the duplicates.
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 4) << "NOT, AND, BEGINSWITH and the malformed entry";
}

TEST_F(BrowserDiscoveryTest, WithoutBrowsersInItsSettingsTheImportReadsNoRules) {
    const QString firefox = install("firefox.desktop", "firefox", "Firefox");
    // The settings exist but have no browser list. The rule file beside them holds a rule that
    // would otherwise be accepted, so an empty result can only come from the missing list.
    sim.preferences->setForeignDomain(kChoosy, {{"other", 1}});
    sim.preferences->setForeignFile(kChoosy, "behaviours.plist",
                                    *platform::PropertyList::encode(QVariant(
                                        QVariantList{behaviour(R"(URL CONTAINS "github")", firefox)})));
    BrowserModel model(context());
    const auto report = model.importFromChoosy();
    EXPECT_EQ(report.added, 0);
    EXPECT_TRUE(model.rules().empty());
}

} // namespace
} // namespace orbel::browser
