/*
 * Drives an AppDelegate through launch, links, reopening and termination on a simulated platform.
 * The fixture's delegates get factories for fake tools, and the fixture keeps hold of those tools
 * and of the settings pages asked for, so a test can look at both sides. Preferences live in sim
 * rather than in the delegate, which lets two delegates in a row stand for two launches. Delayed
 * work shows up when a test drains the scheduler or advances its clock. The last test uses the
 * real tool catalogue instead.
 */
#include "TavrinOrbel/AppDelegate.h"
#include "TavrinOrbel/StatusMenuController.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "TavrinOrbel/WaylandNotice.h"
#include "tests/support/FakeTool.h"
#include "tests/support/ShownToast.h"
#include "tests/support/SimTest.h"

#include "OrbelCore/URLRouting.h"

namespace orbel {
namespace {

using test::FakeTool;

class AppDelegateTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.workspace->systemBrowserPath = "/usr/share/applications/firefox-esr.desktop";
    }
    // The factories assign to the fixture and return the same shared pointer, so a test watches
    // the very tool the delegate runs. A second delegate replaces both pointers, while
    // factoryCalls goes on counting. The presenter is set before launch because a first launch
    // already asks for the settings.
    std::unique_ptr<AppDelegate> makeDelegate() {
        auto delegate = std::make_unique<AppDelegate>(std::vector<ToolFactory>{
            [this](AppContext&) {
                ++factoryCalls;
                return tool = std::make_shared<FakeTool>("awake", QStringList{"com.quilvor.Drowsel"});
            },
            [this](AppContext&) {
                ++factoryCalls;
                return offByChoice = std::make_shared<FakeTool>("halvex");
            },
        });
        delegate->setSettingsPresenter([this](const std::optional<QString>& id) { shown.push_back(id); });
        return delegate;
    }
    QList<QUrl> opened() const {
        QList<QUrl> urls;
        for (const auto& open : sim.workspace->opens)
            urls += open.urls;
        return urls;
    }

    int factoryCalls = 0;
    std::shared_ptr<FakeTool> tool;
    std::shared_ptr<FakeTool> offByChoice;
    // An empty optional stands for the general page, a string for the page of the tool with that
    // id.
    std::vector<std::optional<QString>> shown;
};

TEST_F(AppDelegateTest, TheFirstLaunchStartsTheToolsAndOpensTheGeneralSettingsOnce) {
    // Stored before the launch, so halvex is built by its factory but not started.
    sim.preferences->preload("br.com.tavrin.orbel", {{"enabled.halvex", false}});
    {
        auto delegate = makeDelegate();
        ASSERT_TRUE(delegate->didFinishLaunching());
        EXPECT_TRUE(tool->isRunning());
        EXPECT_FALSE(offByChoice->isRunning());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], std::nullopt);
        EXPECT_TRUE(context().standardDefaults()->boolValue("hasLaunched"));
        EXPECT_TRUE(context().standardDefaults()->boolValue("imported.awake"));
        ASSERT_EQ(sim.statusItems->items().size(), 1u);

        delegate->willTerminate();
        EXPECT_FALSE(tool->isRunning());
        EXPECT_EQ(offByChoice->stops, 0);
    }
    // The first delegate is gone with its scope, yet hasLaunched remains in the preferences, so
    // the second launch asks for no page.
    shown.clear();
    auto again = makeDelegate();
    ASSERT_TRUE(again->didFinishLaunching());
    EXPECT_TRUE(shown.empty());
}

// A newly found damaged domain posts again with the full list so far: Geral alone at launch, then
// Geral and Ferramenta halvex.
TEST_F(AppDelegateTest, DamagedSettingsSetAsideAreToldOnceInTheProgramByTheirNames) {
    sim.preferences->damage("br.com.tavrin.orbel", "/cfg/br.com.tavrin.orbel.plist.corrupt");
    sim.preferences->damage("br.com.tavrin.orbel.halvex", "/cfg/br.com.tavrin.orbel.halvex.plist.corrupt");
    auto delegate = makeDelegate();
    ASSERT_TRUE(delegate->didFinishLaunching());
    ASSERT_EQ(sim.userNotifications->posted.size(), 1u);
    EXPECT_TRUE(sim.userNotifications->posted[0].body.contains("Geral"))
        << sim.userNotifications->posted[0].body.toStdString();

    // The tool's suite is opened after the launch: the notice names both, in place of the first.
    context().defaults("halvex");
    // Asking for the same suite again must not post again: the count is 2, one from the launch and
    // one from the first request.
    context().defaults("halvex");
    ASSERT_EQ(sim.userNotifications->posted.size(), 2u);
    EXPECT_EQ(sim.userNotifications->posted[1].identifier, sim.userNotifications->posted[0].identifier);
    EXPECT_TRUE(sim.userNotifications->posted[1].body.contains("Geral, Ferramenta halvex"))
        << sim.userNotifications->posted[1].body.toStdString();
    EXPECT_EQ(delegate->setAsideSettings(), (QStringList{"Geral", "Ferramenta halvex"}));
}

// The factory takes the reading itself, since it runs at the moment the tool is made. The flag
// starts false, so a factory that is not called fails the test too.
TEST_F(AppDelegateTest, TheStatusIconShowsTheMarkBeforeAnyToolIsMade) {
    bool iconShownFirst = false;
    AppDelegate delegate(std::vector<ToolFactory>{[&](AppContext&) {
        const auto items = sim.statusItems->items();
        iconShownFirst = items.size() == 1 && !items.front()->icon.isNull();
        return std::make_shared<FakeTool>("awake");
    }});
    delegate.setSettingsPresenter([](const std::optional<QString>&) {});
    ASSERT_TRUE(delegate.didFinishLaunching());
    EXPECT_TRUE(iconShownFirst);
    // The icon put up first is the one the status menu answers through.
    ASSERT_EQ(sim.statusItems->items().size(), 1u);
    EXPECT_EQ(&delegate.statusMenu()->statusItem(), sim.statusItems->items().front());
}

// didFinishLaunching returns false when another instance runs, and leaves factories, registry,
// status icon and preferences untouched. The links go to the other instance as they came.
TEST_F(AppDelegateTest, ASecondInstanceHandsItsLinksOverAndDoesNothingElse) {
    sim.application->anotherInstanceRuns = true;
    auto delegate = makeDelegate();
    EXPECT_FALSE(delegate->didFinishLaunching({"https://example.org"}));
    EXPECT_EQ(sim.application->forwarded, QStringList{"https://example.org"});
    EXPECT_EQ(factoryCalls, 0);
    EXPECT_EQ(delegate->registry(), nullptr);
    EXPECT_TRUE(sim.statusItems->items().empty());
    EXPECT_TRUE(sim.preferences->storedDomain("br.com.tavrin.orbel").isEmpty());
    // Termination has to work on a delegate that has no registry.
    delegate->willTerminate();

    // With no links to pass on, the other instance gets the word reopen instead.
    auto reopening = makeDelegate();
    EXPECT_FALSE(reopening->didFinishLaunching());
    EXPECT_EQ(sim.application->forwarded.last(), "reopen");
}

TEST_F(AppDelegateTest, OnlyWebLinksFromOutsideAreTakenAndTheyWaitForTheLaunch) {
    auto delegate = makeDelegate();
    ASSERT_TRUE(delegate->didFinishLaunching({"https://example.org/a", "file:///etc/passwd"}));
    sim.scheduler->drain();
    EXPECT_EQ(opened(), QList<QUrl>{QUrl("https://example.org/a")});
    EXPECT_TRUE(sim.log->contains("link recusado (só http e https): file:///etc/passwd"));

    // The refused link in the middle does not stop the one after it. QUrl lowercases the scheme
    // while parsing, so HTTPS counts as https.
    sim.application->openURLs(
        {QUrl("http://example.org/b"), QUrl("javascript:alert(1)"), QUrl("HTTPS://x.org")},
        std::int64_t(4321));
    sim.scheduler->drain();
    EXPECT_EQ(opened(), (QList<QUrl>{QUrl("https://example.org/a"), QUrl("http://example.org/b"),
                                     QUrl("HTTPS://x.org")}));
}

// A link the desktop sends that is refused is told to the user, by its scheme: no terminal shows
// the log.
TEST_F(AppDelegateTest, ARefusedLinkIsToldInAToastNamingItsScheme) {
    auto delegate = makeDelegate();
    ASSERT_TRUE(delegate->didFinishLaunching());
    struct Case {
        const char* link;
        const char* toast;
    };
    // QUrl lowercases schemes, which is why JavaScript is reported as javascript. The last link
    // has an accepted scheme but no host, so its message names no scheme.
    const Case cases[] = {
        {"file:///etc/passwd", "Link recusado: “file:” não abre aqui, só http e https"},
        {"JavaScript:alert(1)", "Link recusado: “javascript:” não abre aqui, só http e https"},
        {"data:text/html,oi", "Link recusado: “data:” não abre aqui, só http e https"},
        {"ftp://example.org/a", "Link recusado: “ftp:” não abre aqui, só http e https"},
        {"mailto:ana@example.org", "Link recusado: “mailto:” não abre aqui, só http e https"},
        {"https:sem-servidor", "Link recusado: não é um endereço da web"},
    };
    for (const Case& c : cases) {
        sim.application->openURLs({QUrl(c.link)}, std::int64_t(4321));
        EXPECT_EQ(test::shownToast(), QString(c.toast)) << c.link;
    }
    // The toasts are read without draining; the drain comes last so that a link wrongly queued for
    // opening would show up in opened().
    sim.scheduler->drain();
    EXPECT_TRUE(opened().isEmpty());
}

// The pid that comes with a link is looked up among the running applications. 4321 matches the
// second entry and yields its four fields, 5555 matches none, and the last call passes no pid, so
// both of those give an empty sender.
TEST_F(AppDelegateTest, ALinksSenderIsTheRunningApplicationOfTheProcessThatSentIt) {
    auto delegate = makeDelegate();
    ASSERT_TRUE(delegate->didFinishLaunching());
    const platform::RunningApplication mail{"org.gnome.Evolution", 4321, "Evolution",
                                            "/usr/share/applications/org.gnome.Evolution.desktop"};
    sim.workspace->running = {{"firefox-esr", 4000, "Firefox ESR"}, mail};
    std::vector<URLRouting::Sender> senders;
    delegate->context().urlRouting().setHandler(
        [&](const QUrl&, const URLRouting::Sender& sender) { senders.push_back(sender); });

    sim.application->openURLs({QUrl("https://example.org/c")}, std::int64_t(4321));
    // A process that has gone, and a link the system could not credit to anyone.
    sim.application->openURLs({QUrl("https://example.org/d")}, std::int64_t(5555));
    sim.application->openURLs({QUrl("https://example.org/e")});
    ASSERT_EQ(senders.size(), 3u);
    ASSERT_TRUE(senders[0].has_value());
    EXPECT_EQ(senders[0]->identity, mail.identity);
    EXPECT_EQ(senders[0]->name, mail.name);
    EXPECT_EQ(senders[0]->pid, mail.pid);
    EXPECT_EQ(senders[0]->appPath, mail.appPath);
    EXPECT_EQ(senders[1], std::nullopt);
    EXPECT_EQ(senders[2], std::nullopt);
}

TEST_F(AppDelegateTest, ReopeningWithoutWindowsShowsTheGeneralPage) {
    // Marks the first launch as past; otherwise the launch itself would add a page to shown, and
    // the count of 1 would not prove the reopening.
    context().standardDefaults()->set("hasLaunched", true);
    auto delegate = makeDelegate();
    ASSERT_TRUE(delegate->didFinishLaunching());
    sim.application->reopen();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::nullopt);
    delegate->context().openSettings(QString("awake"));
    EXPECT_EQ(shown.back(), QString("awake"));
}

TEST_F(AppDelegateTest, AReplacedApplicationQuittingReachesItsToolHalfASecondLater) {
    context().standardDefaults()->set("hasLaunched", true);
    auto delegate = makeDelegate();
    ASSERT_TRUE(delegate->didFinishLaunching());
    sim.workspace->running.push_back({"com.quilvor.Drowsel", 99, "Drowsel"});
    sim.workspace->quit("com.quilvor.Drowsel");
    sim.workspace->quit("org.example.Other");
    sim.scheduler->advance(std::chrono::duration<double>(0.49));
    EXPECT_TRUE(tool->quitTimes.empty());
    sim.scheduler->advance(std::chrono::duration<double>(0.01));
    EXPECT_EQ(tool->quitTimes.size(), 1u);
}

// Under Xwayland most tools see nothing; the user hears it from the program once, not only on a
// terminal, and never on an X11 desktop.
TEST_F(AppDelegateTest, AWaylandSessionIsToldOnceWhichToolsCannotWorkThere) {
    struct Case {
        const char* name;
        std::map<QString, QString> environment;
        bool told;
    };
    const Case cases[] = {
        {"session type", {{"XDG_SESSION_TYPE", "wayland"}}, true},
        {"display only", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, false},
        {"no session facts", {}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A fresh platform and preferences per case.
        TearDown();
        // GoogleTest already called SetUp before the body and will call TearDown after it, so
        // tearing down first keeps the calls paired. The environment has to be set after SetUp, on
        // the new sim, and before the delegate is made.
        SetUp();
        sim.appInfo->environmentValues = each.environment;
        // Two launches on the same preferences: the expected 1 is the total of both, so a notice
        // repeated by the second launch would give 2.
        for (int launch = 0; launch < 2; ++launch) {
            auto delegate = makeDelegate();
            ASSERT_TRUE(delegate->didFinishLaunching());
            sim.scheduler->drain();
            delegate->willTerminate();
        }
        ASSERT_EQ(sim.dialogs->alerts.size(), each.told ? 1u : 0u);
        if (!each.told)
            continue;
        const auto& alert = sim.dialogs->alerts.front();
        EXPECT_TRUE(alert.message.contains("Wayland"));
        EXPECT_TRUE(alert.detail.contains("atalhos globais"));
        EXPECT_TRUE(alert.detail.contains("sessão X11"));
    }
}

TEST_F(AppDelegateTest, TheWaylandNoticeNamesTheToolsThatCannotWorkThereAndThoseThatDo) {
    std::vector<ToolInfo> infos;
    for (const auto& each : makeTools(context()))
        infos.push_back(each->info());
    const QString detail = WaylandNotice::detail(infos);
    // section() splits at the heading: field 0 is the text before it, field 1 onwards the text
    // after. Were the heading absent, the second part would be empty and its checks would fail.
    const QString blind = detail.section("Funcionam:", 0, 0);
    const QString working = detail.section("Funcionam:", 1);
    for (const char* name : {"Capturas", "Janelas", "Espaços", "Apresentação", "Conta-gotas"})
        EXPECT_TRUE(blind.contains(QString::fromUtf8(name))) << name;
    for (const char* name : {"Disco", "Acordado", "Navegador", "Novo Arquivo"})
        EXPECT_TRUE(working.contains(QString::fromUtf8(name))) << name;
}

} // namespace
} // namespace orbel
