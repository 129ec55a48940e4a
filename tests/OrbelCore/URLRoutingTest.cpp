/*
 * Follows links through URLRouting. receive() gives a link to the handler when there is one,
 * queues it while the launch is going on, and otherwise opens it in a fallback browser. Both
 * setHandler() and markReady() can empty the queue, so the tests vary the order of the two. Links
 * given to a recording handler end up in `delivered` and those sent to a browser in
 * sim.workspace->opens; checking both shows that a link was neither lost nor handled twice.
 */
#include "OrbelCore/URLRouting.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>

namespace orbel {
namespace {

class URLRoutingTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The fallback needs somewhere to open links, so each test starts with a system browser;
        // the test of having none takes it away again.
        sim.workspace->systemBrowserPath = kSystemBrowser;
    }

    struct Delivery {
        QUrl link;
        std::optional<qint64> senderPid;
    };
    URLRouting::Handler recorder() {
        return [this](const QUrl& link, const URLRouting::Sender& sender) {
            // A link may come without a sender, so the pid is read only when there is one, and its
            // absence is recorded as nullopt.
            delivered.push_back({link, sender ? std::optional<qint64>(sender->pid) : std::nullopt});
        };
    }
    // A browser the user picked, present on disk.
    QString installedBrowser(const QString& name) {
        const QString path = home() + "/apps/" + name + ".desktop";
        QDir().mkpath(home() + "/apps");
        // Opening for writing creates the file, and an empty one is enough: the tests need the
        // path to exist, not its contents.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Joins the links of all opens for one application, in order. How they were grouped into opens
    // is lost, so tests that care about it look at sim.workspace->opens.
    QList<QUrl> openedIn(const QString& app) const {
        QList<QUrl> links;
        for (const auto& open : sim.workspace->opens) {
            if (open.appPath == app)
                links += open.urls;
        }
        return links;
    }

    static inline const QString kSystemBrowser = "/usr/share/applications/firefox-esr.desktop";
    const QUrl a{"https://a.example/1"};
    const QUrl b{"https://b.example/2"};
    const QUrl c{"https://c.example/3"};
    const platform::RunningApplication mail{"org.gnome.Evolution", 321, "Evolution"};
    std::vector<Delivery> delivered;
};

TEST_F(URLRoutingTest, LinksBeforeTheLaunchEndsOpenInTheFallbackInArrivalOrder) {
    context().urlRouting().receive(a, mail);
    context().urlRouting().receive(b);
    context().urlRouting().receive(c);
    EXPECT_TRUE(sim.workspace->opens.empty());

    context().urlRouting().markReady();
    EXPECT_EQ(openedIn(kSystemBrowser), QList<QUrl>({a, b, c}));
    ASSERT_EQ(sim.workspace->opens.size(), 3u) << "each link is opened on its own";
}

TEST_F(URLRoutingTest, AHandlerInstalledDuringTheLaunchGetsTheQueueInOrderWithSenders) {
    context().urlRouting().receive(a, mail);
    context().urlRouting().receive(b);
    // The queue is delivered before setHandler() returns, which is why the checks below need no
    // drain. Each link was queued together with its sender, or with the lack of one.
    context().urlRouting().setHandler(recorder());
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].link, a);
    EXPECT_EQ(delivered[0].senderPid, 321);
    EXPECT_EQ(delivered[1].link, b);
    EXPECT_EQ(delivered[1].senderPid, std::nullopt);

    // Later links go straight to the handler, launch finished or not.
    context().urlRouting().receive(c, mail);
    ASSERT_EQ(delivered.size(), 3u);
    context().urlRouting().markReady();
    EXPECT_EQ(delivered.size(), 3u) << "nothing left to flush";
    EXPECT_TRUE(sim.workspace->opens.empty());
}

TEST_F(URLRoutingTest, RemovingTheHandlerAfterTheLaunchSendsLinksToTheFallback) {
    context().urlRouting().setHandler(recorder());
    context().urlRouting().markReady();
    context().urlRouting().receive(a);
    // An empty handler means none. As the launch is over, `b` has nothing to wait for and goes to
    // the browser, while `a` was already delivered.
    context().urlRouting().setHandler({});
    EXPECT_FALSE(context().urlRouting().hasHandler());
    context().urlRouting().receive(b);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(openedIn(kSystemBrowser), QList<QUrl>({b}));
}

TEST_F(URLRoutingTest, RemovingTheHandlerDuringTheLaunchQueuesAgain) {
    context().urlRouting().setHandler(recorder());
    // markReady() hasn't been called, so without a handler the router goes back to queueing
    // instead of opening a browser.
    context().urlRouting().setHandler({});
    context().urlRouting().receive(a);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(sim.workspace->opens.empty());
    context().urlRouting().setHandler(recorder());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].link, a);
}

TEST_F(URLRoutingTest, AHandlerThatRemovesItselfMidQueueLeavesTheRestQueuedInOrder) {
    context().urlRouting().receive(a);
    context().urlRouting().receive(b);
    context().urlRouting().receive(c);
    // Delivering the queue must look at the handler again after each link. Here `a` is delivered
    // and the handler removes itself, so `b` and `c` have to stay queued; markReady() then opens
    // them in the browser, without repeating `a`.
    context().urlRouting().setHandler([&](const QUrl& link, const URLRouting::Sender&) {
        delivered.push_back({link, std::nullopt});
        context().urlRouting().setHandler({}); // the link router is switched off while handling
    });
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].link, a);
    EXPECT_TRUE(sim.workspace->opens.empty());

    context().urlRouting().markReady();
    EXPECT_EQ(openedIn(kSystemBrowser), QList<QUrl>({b, c}));
}

TEST_F(URLRoutingTest, TheFallbackBrowserIsTheUsersChoiceWhileItExists) {
    const QString chosen = installedBrowser("chromium");
    context().urlRouting().setFallbackBrowser(chosen);
    EXPECT_EQ(context().standardDefaults()->string("browser.fallbackBrowserPath"), chosen);
    EXPECT_EQ(context().urlRouting().fallbackBrowser(), chosen);
    context().urlRouting().markReady();
    context().urlRouting().receive(a);
    EXPECT_EQ(openedIn(chosen), QList<QUrl>({a}));

    // A deleted application reads as absent, without the stored value being removed.
    ASSERT_TRUE(QFile::remove(chosen));
    // Whether the file exists is checked at the time of asking, so a browser deleted after it was
    // chosen gives way to the system one.
    EXPECT_EQ(context().urlRouting().fallbackBrowser(), std::nullopt);
    context().urlRouting().receive(b);
    EXPECT_EQ(openedIn(kSystemBrowser), QList<QUrl>({b}));
    EXPECT_EQ(context().standardDefaults()->string("browser.fallbackBrowserPath"), chosen);

    // Passing nullopt clears the stored setting itself, unlike the deleted file above, which left
    // it in place.
    context().urlRouting().setFallbackBrowser(std::nullopt);
    EXPECT_FALSE(context().standardDefaults()->hasStoredValue("browser.fallbackBrowserPath"));
}

TEST_F(URLRoutingTest, AFallbackOpenThatFailsIsLoggedWithTheLink) {
    sim.workspace->failingApps[kSystemBrowser] = "programa não encontrado: firefox-esr";
    context().urlRouting().markReady();
    context().urlRouting().receive(QUrl("https://example.org/relatorio?id=7"));
    EXPECT_TRUE(sim.log->lines.isEmpty()) << "the outcome arrives later";
    sim.scheduler->drain();
    ASSERT_EQ(sim.log->lines.size(), 1);
    EXPECT_TRUE(sim.log->lines[0].contains("https://example.org/relatorio?id=7"));
    EXPECT_TRUE(sim.log->lines[0].contains("programa não encontrado: firefox-esr"));
    EXPECT_TRUE(sim.log->lines[0].startsWith("Tavrin Orbel: "));
}

TEST_F(URLRoutingTest, NoBrowserAtAllIsLoggedWithTheLink) {
    sim.workspace->systemBrowserPath.reset();
    // Called directly, this skips the queue, so it acts although the launch hasn't been marked as
    // ended. With no browser there is no open whose outcome could come later, and the line is
    // logged at once.
    context().urlRouting().openInFallback(a);
    ASSERT_EQ(sim.log->lines.size(), 1);
    EXPECT_TRUE(sim.log->lines[0].contains(a.toString()));
    EXPECT_TRUE(sim.workspace->opens.empty());
}

TEST_F(URLRoutingTest, DefaultBrowserQueries) {
    const QString ours = "/usr/share/applications/br.com.tavrin.orbel.desktop";
    sim.workspace->catalogue = {
        {kSystemBrowser, "firefox-esr", "Firefox ESR", {"http", "https"}},
        {ours, "br.com.tavrin.orbel", "Tavrin Orbel", {"http", "https"}},
    };
    struct Case {
        std::optional<QString> handler;
        bool isOrbel;
    };
    const Case cases[] = {{std::nullopt, false}, {kSystemBrowser, false}, {ours, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler.value_or("none").toStdString());
        // The rows share one `sim`: without this, a handler from an earlier row could remain in a
        // row that has none.
        sim.workspace->defaultHandlers.clear();
        if (c.handler)
            sim.workspace->defaultHandlers["https"] = *c.handler;
        // The outer optional tells whether the callback ran, the inner one whether a default
        // browser exists. A single optional couldn't tell "no browser" from "no answer yet".
        std::optional<std::optional<QString>> current;
        std::optional<bool> isOrbel;
        URLRouting::currentDefaultBrowser([&](std::optional<QString> path) { current = path; });
        URLRouting::isOrbelDefault([&](bool answer) { isOrbel = answer; });
        sim.scheduler->drain();
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(*current, c.handler);
        // An unanswered query fails here even when false is expected, since an empty optional
        // doesn't equal false.
        EXPECT_EQ(isOrbel, c.isOrbel);
    }
}

} // namespace
} // namespace orbel
