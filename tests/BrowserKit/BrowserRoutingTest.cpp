#include "BrowserFixture.h"

namespace orbel::browser {
namespace {

using Kind = LinkRule::Kind;
using Decision = BrowserModel::Decision;

// Five targets: Chrome and two of its profiles, Firefox, and Edge, whose application is gone.
class BrowserRoutingTest : public test::BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        const QString chrome = install("google-chrome.desktop", "google-chrome.desktop", "Google Chrome");
        const QString firefox = install("firefox.desktop", "firefox.desktop", "Firefox");
        const QString edge = install("microsoft-edge.desktop", "microsoft-edge.desktop", "Microsoft Edge");
        model = std::make_unique<BrowserModel>(context());
        model->addTarget(chrome);
        model->addTarget(chrome, "Work");
        model->addTarget(chrome, "Home");
        model->addTarget(firefox);
        model->addTarget(edge);
        uninstall(edge);
    }

    BrowserTarget byLabel(const QString& label) const {
        for (const BrowserTarget& target : model->targets()) {
            if (target.label == label)
                return target;
        }
        ADD_FAILURE() << label.toStdString();
        return {};
    }
    void run(const QString& identity) {
        sim.workspace->running.push_back({identity, 100 + qint64(sim.workspace->running.size()), identity});
    }

    std::unique_ptr<BrowserModel> model;
};

struct RuleEntry {
    Kind kind;
    QString value;
    QString target;
    bool enabled = true;
};

struct DecideCase {
    const char* name;
    std::vector<RuleEntry> rules;
    NoRuleBehavior behavior;
    QString always;
    bool optionAlwaysAsks;
    bool optionHeld;
    std::vector<QString> running;
    QString link;
    QString sender;
    Decision::Kind expected;
    std::vector<QString> expectedLabels;
};

const std::vector<QString> kUsable{"Chrome", "Chrome · Work", "Chrome · Home", "Firefox"};

TEST_F(BrowserRoutingTest, DecidesByOptionRulesAndBehaviour) {
    const DecideCase cases[] = {
        {"Option asks among all though a rule matches",
         {{Kind::urlContains, "github", "Firefox"}},
         NoRuleBehavior::always,
         "Chrome",
         true,
         true,
         {},
         "https://github.com/",
         "",
         Decision::Kind::ask,
         kUsable},
        {"Option without effect when not set to ask",
         {{Kind::urlContains, "github", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         false,
         true,
         {},
         "https://github.com/",
         "",
         Decision::Kind::open,
         {"Firefox"}},
        {"text rule ignores letter case",
         {{Kind::urlContains, "GitHub.COM/Org", "Chrome · Work"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://github.com/org/x",
         "",
         Decision::Kind::open,
         {"Chrome · Work"}},
        {"escapes are matched as written",
         {{Kind::urlContains, "a%20b", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/a%20b",
         "",
         Decision::Kind::open,
         {"Firefox"}},
        {"empty value never matches",
         {{Kind::urlContains, "", "Firefox"}, {Kind::urlContains, "example", "Chrome · Home"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Chrome · Home"}},
        {"disabled rule is skipped",
         {{Kind::urlContains, "example", "Firefox", false}, {Kind::urlContains, "example", "Chrome"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Chrome"}},
        {"first matching rule wins",
         {{Kind::urlContains, "example", "Chrome · Home"}, {Kind::urlContains, "x.example", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Chrome · Home"}},
        {"source rule matches the sender",
         {{Kind::sourceApp, "org.gnome.Evolution.desktop", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "org.gnome.Evolution.desktop",
         Decision::Kind::open,
         {"Firefox"}},
        {"source rule needs a sender",
         {{Kind::sourceApp, "org.gnome.Evolution.desktop", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::ask,
         kUsable},
        {"source rule counts letter case",
         {{Kind::sourceApp, "org.gnome.evolution.desktop", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "org.gnome.Evolution.desktop",
         Decision::Kind::ask,
         kUsable},
        {"a rule whose browser is gone leaves the link to the behaviour",
         {{Kind::urlContains, "example", "Edge"}, {Kind::urlContains, "example", "Firefox"}},
         NoRuleBehavior::askAll,
         "",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::ask,
         kUsable},
        {"asking among the running: one browser, three targets",
         {},
         NoRuleBehavior::askRunning,
         "",
         true,
         false,
         {"google-chrome.desktop"},
         "https://x.example/",
         "",
         Decision::Kind::ask,
         {"Chrome", "Chrome · Work", "Chrome · Home"}},
        {"asking among the running: one target opens",
         {},
         NoRuleBehavior::askRunning,
         "",
         true,
         false,
         {"firefox.desktop"},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Firefox"}},
        {"asking among the running: none runs",
         {},
         NoRuleBehavior::askRunning,
         "",
         true,
         false,
         {"some-editor.desktop"},
         "https://x.example/",
         "",
         Decision::Kind::ask,
         kUsable},
        {"a gone browser does not run",
         {},
         NoRuleBehavior::askRunning,
         "",
         true,
         false,
         {"microsoft-edge.desktop", "firefox.desktop"},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Firefox"}},
        {"always opens its target",
         {},
         NoRuleBehavior::always,
         "Chrome · Work",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Chrome · Work"}},
        {"always with its browser gone asks among all",
         {},
         NoRuleBehavior::always,
         "Edge",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::ask,
         kUsable},
        {"a matching rule goes before always",
         {{Kind::urlContains, "example", "Firefox"}},
         NoRuleBehavior::always,
         "Chrome",
         true,
         false,
         {},
         "https://x.example/",
         "",
         Decision::Kind::open,
         {"Firefox"}},
    };
    for (const DecideCase& c : cases) {
        while (!model->rules().empty())
            model->removeRule(model->rules().front().id);
        for (const RuleEntry& row : c.rules)
            model->addRule({QUuid::createUuid(), row.kind, row.value, std::nullopt, byLabel(row.target).id,
                            row.enabled});
        if (!c.always.isEmpty())
            model->setAlwaysTargetID(byLabel(c.always).id);
        model->setBehavior(c.behavior);
        ASSERT_EQ(model->behavior(), c.behavior) << c.name;
        model->setOptionAlwaysAsks(c.optionAlwaysAsks);
        sim.workspace->running.clear();
        for (const QString& identity : c.running)
            run(identity);
        URLRouting::Sender sender;
        if (!c.sender.isEmpty())
            sender = platform::RunningApplication{c.sender, 42, "Evolution"};

        const Decision decision = model->decide(QUrl(c.link), sender, c.optionHeld);
        std::vector<BrowserTarget> expected;
        for (const QString& label : c.expectedLabels)
            expected.push_back(byLabel(label));
        EXPECT_EQ(decision, (Decision{c.expected, expected})) << c.name;
    }
}

TEST_F(BrowserRoutingTest, WithNothingUsableEveryAskingPathOffersNothing) {
    for (const BrowserTarget& target : model->targets())
        uninstall(target.appPath);
    model->addRule(
        {QUuid::createUuid(), Kind::urlContains, "example", std::nullopt, byLabel("Firefox").id, true});
    run("firefox.desktop");
    EXPECT_TRUE(model->visibleTargets().empty());
    for (const NoRuleBehavior behavior : allCases<NoRuleBehavior>()) {
        model->setBehavior(behavior);
        EXPECT_EQ(model->decide(QUrl("https://x.example/"), std::nullopt, false), Decision::ask({}));
    }
    EXPECT_EQ(model->decide(QUrl("https://x.example/"), std::nullopt, true), Decision::ask({}));
}

TEST_F(BrowserRoutingTest, RecentLinksKeepTheEightNewestNewestFirst) {
    const BrowserTarget firefox = byLabel("Firefox");
    for (int i = 1; i <= 9; ++i) {
        sim.scheduler->advance(std::chrono::seconds(1));
        model->noteRouted(QUrl(QStringLiteral("https://x.example/%1").arg(i)),
                          i % 2 ? std::optional(firefox) : std::nullopt,
                          i % 3 ? std::optional<QString>("Mail") : std::nullopt);
    }
    ASSERT_EQ(model->recent().size(), 8u);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(model->recent()[k].url, QUrl(QStringLiteral("https://x.example/%1").arg(9 - k)));
    const RoutedLink& newest = model->recent().front();
    EXPECT_EQ(newest.targetID, firefox.id);
    EXPECT_EQ(newest.source, std::nullopt);
    EXPECT_EQ(newest.date, sim.scheduler->now());
    EXPECT_NE(model->recent()[0].id, model->recent()[1].id);
    EXPECT_EQ(storedState()->recent, model->recent());
}

TEST_F(BrowserRoutingTest, TheSameLinkIsRecordedEachTime) {
    model->noteRouted(QUrl("https://x.example/"), std::nullopt, std::nullopt);
    model->noteRouted(QUrl("https://x.example/"), std::nullopt, std::nullopt);
    EXPECT_EQ(model->recent().size(), 2u);
}

} // namespace
} // namespace orbel::browser
