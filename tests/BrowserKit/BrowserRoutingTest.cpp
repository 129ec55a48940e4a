/*
 * Checks which targets BrowserModel picks for a link and how it remembers the links it has routed.
 * The main test walks a table: for a row it sets rules, behaviour, Option setting and running
 * applications, calls decide, and compares the whole Decision with the expected one. The rows
 * share one model and one simulated workspace, so whatever a row depends on has to be set again
 * before decide is called. The remaining tests cover a model with no installed browser left and
 * the list of recent links, in memory and as stored.
 */
#include "BrowserFixture.h"

namespace orbel::browser {
namespace {

using Kind = LinkRule::Kind;
using Decision = BrowserModel::Decision;

// Five targets: Chrome and two of its profiles, Firefox, and Edge, whose application is gone.
class BrowserRoutingTest : public test::BrowserFixture {
protected:
    // The base set-up comes first because install and context() belong to it. Edge is uninstalled
    // only after it was added: its target stays in targets(), where byLabel still finds it, but it
    // is no longer usable. That is what the rows about a gone browser need.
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

    // The tables name targets by label because the ids are made at set-up. An unknown label
    // records a failure with that label and gives an empty target, so the test runs on rather than
    // stopping here.
    BrowserTarget byLabel(const QString& label) const {
        for (const BrowserTarget& target : model->targets()) {
            if (target.label == label)
                return target;
        }
        ADD_FAILURE() << label.toStdString();
        return {};
    }
    void run(const QString& identity) {
        // The middle number is 100 plus the entries already listed, so two calls after a clear
        // give 100 and 101 and the entries stay distinct.
        sim.workspace->running.push_back({identity, 100 + qint64(sim.workspace->running.size()), identity});
    }

    std::unique_ptr<BrowserModel> model;
};

// The target is a label here; the loop turns it into an id through byLabel before the rule is
// added.
struct RuleEntry {
    Kind kind;
    QString value;
    QString target;
    bool enabled = true;
};

// The order is that of the addTarget calls in SetUp, and it counts, since expected targets are
// compared as an ordered list. Edge is left out because it is uninstalled.
const std::vector<QString> kUsable{"Chrome", "Chrome · Work", "Chrome · Home", "Firefox"};

// A link and the settings it meets; what a case leaves out is the router's plain state: no
// rules, asking among all, Option set to ask but not held, nothing running, no sender.
struct DecideCase {
    // The rows use designated initializers, which must follow the order of these fields. A row
    // that names no expected result claims that the link is asked about among all four usable
    // targets.
    const char* name;
    std::vector<RuleEntry> rules{};
    NoRuleBehavior behavior = NoRuleBehavior::askAll;
    QString always{};
    bool optionAlwaysAsks = true;
    bool optionHeld = false;
    std::vector<QString> running{};
    QString link = "https://x.example/";
    QString sender{};
    Decision::Kind expected = Decision::Kind::ask;
    std::vector<QString> expectedLabels = kUsable;
};

constexpr auto kOpen = Decision::Kind::open;
// The capital E matters: the row with the all lower-case spelling expects no match against this
// sender.
const QString kEvolution = "org.gnome.Evolution.desktop";

TEST_F(BrowserRoutingTest, DecidesByOptionRulesAndBehaviour) {
    // Several rows hold a second candidate that would change the result if the order of precedence
    // slipped. With the Edge rule first and a matching Firefox rule second, the answer is still to
    // ask among all: the first match ends the search even when its browser is gone. Among the
    // running, the count of targets decides: Chrome alone gives three and asks, Firefox alone
    // gives one and opens, and an editor gives none, which falls back to asking among all four.
    const DecideCase cases[] = {
        {.name = "Option asks among all though a rule matches",
         .rules = {{Kind::urlContains, "github", "Firefox"}},
         .behavior = NoRuleBehavior::always,
         .always = "Chrome",
         .optionHeld = true,
         .link = "https://github.com/"},
        {.name = "Option without effect when not set to ask",
         .rules = {{Kind::urlContains, "github", "Firefox"}},
         .optionAlwaysAsks = false,
         .optionHeld = true,
         .link = "https://github.com/",
         .expected = kOpen,
         .expectedLabels = {"Firefox"}},
        {.name = "text rule ignores letter case",
         .rules = {{Kind::urlContains, "GitHub.COM/Org", "Chrome · Work"}},
         .link = "https://github.com/org/x",
         .expected = kOpen,
         .expectedLabels = {"Chrome · Work"}},
        {.name = "escapes are matched as written",
         .rules = {{Kind::urlContains, "a%20b", "Firefox"}},
         .link = "https://x.example/a%20b",
         .expected = kOpen,
         .expectedLabels = {"Firefox"}},
        {.name = "empty value never matches",
         .rules = {{Kind::urlContains, "", "Firefox"}, {Kind::urlContains, "example", "Chrome · Home"}},
         .expected = kOpen,
         .expectedLabels = {"Chrome · Home"}},
        {.name = "disabled rule is skipped",
         .rules = {{Kind::urlContains, "example", "Firefox", false},
                   {Kind::urlContains, "example", "Chrome"}},
         .expected = kOpen,
         .expectedLabels = {"Chrome"}},
        {.name = "first matching rule wins",
         .rules = {{Kind::urlContains, "example", "Chrome · Home"},
                   {Kind::urlContains, "x.example", "Firefox"}},
         .expected = kOpen,
         .expectedLabels = {"Chrome · Home"}},
        {.name = "source rule matches the sender",
         .rules = {{Kind::sourceApp, kEvolution, "Firefox"}},
         .sender = kEvolution,
         .expected = kOpen,
         .expectedLabels = {"Firefox"}},
        {.name = "source rule needs a sender", .rules = {{Kind::sourceApp, kEvolution, "Firefox"}}},
        {.name = "source rule counts letter case",
         .rules = {{Kind::sourceApp, "org.gnome.evolution.desktop", "Firefox"}},
         .sender = kEvolution},
        {.name = "a rule whose browser is gone leaves the link to the behaviour",
         .rules = {{Kind::urlContains, "example", "Edge"}, {Kind::urlContains, "example", "Firefox"}}},
        {.name = "asking among the running: one browser, three targets",
         .behavior = NoRuleBehavior::askRunning,
         .running = {"google-chrome.desktop"},
         .expectedLabels = {"Chrome", "Chrome · Work", "Chrome · Home"}},
        {.name = "asking among the running: one target opens",
         .behavior = NoRuleBehavior::askRunning,
         .running = {"firefox.desktop"},
         .expected = kOpen,
         .expectedLabels = {"Firefox"}},
        {.name = "asking among the running: none runs",
         .behavior = NoRuleBehavior::askRunning,
         .running = {"some-editor.desktop"}},
        {.name = "a gone browser does not run",
         .behavior = NoRuleBehavior::askRunning,
         .running = {"microsoft-edge.desktop", "firefox.desktop"},
         .expected = kOpen,
         .expectedLabels = {"Firefox"}},
        {.name = "always opens its target",
         .behavior = NoRuleBehavior::always,
         .always = "Chrome · Work",
         .expected = kOpen,
         .expectedLabels = {"Chrome · Work"}},
        {.name = "always with its browser gone asks among all",
         .behavior = NoRuleBehavior::always,
         .always = "Edge"},
        {.name = "a matching rule goes before always",
         .rules = {{Kind::urlContains, "example", "Firefox"}},
         .behavior = NoRuleBehavior::always,
         .always = "Chrome",
         .expected = kOpen,
         .expectedLabels = {"Firefox"}},
    };
    for (const DecideCase& c : cases) {
        // Rules left from the previous row would match first, so the list is emptied from the
        // front. The loop ends only because removeRule shortens the list at once.
        while (!model->rules().empty())
            model->removeRule(model->rules().front().id);
        // Rules go in as the row lists them, which the first-match rows rely on. A fresh id per
        // rule lets removeRule tell apart rules that are otherwise alike.
        for (const RuleEntry& row : c.rules)
            model->addRule({QUuid::createUuid(), row.kind, row.value, std::nullopt, byLabel(row.target).id,
                            row.enabled});
        // A target set by an earlier row stays set here. That does no harm, because each row with
        // the behaviour always names its own target.
        if (!c.always.isEmpty())
            model->setAlwaysTargetID(byLabel(c.always).id);
        model->setBehavior(c.behavior);
        // This stops the whole test instead of noting a failure, since decisions made under
        // another behaviour would say nothing about the row.
        ASSERT_EQ(model->behavior(), c.behavior) << c.name;
        model->setOptionAlwaysAsks(c.optionAlwaysAsks);
        sim.workspace->running.clear();
        for (const QString& identity : c.running)
            run(identity);
        // Without a sender name the optional stays empty, which is how the router is told that the
        // source is unknown.
        URLRouting::Sender sender;
        if (!c.sender.isEmpty())
            sender = platform::RunningApplication{c.sender, 42, "Evolution"};

        const Decision decision = model->decide(QUrl(c.link), sender, c.optionHeld);
        std::vector<BrowserTarget> expected;
        for (const QString& label : c.expectedLabels)
            expected.push_back(byLabel(label));
        // Kind and targets are compared together, so a right kind with a missing, extra or
        // reordered target fails as well.
        EXPECT_EQ(decision, (Decision{c.expected, expected})) << c.name;
    }
}

// Firefox has a matching rule and is listed as running, yet it is uninstalled, so neither may
// bring it back. The result is a question with an empty list, not an opened link, and the caller
// has to handle that.
TEST_F(BrowserRoutingTest, WithNothingUsableEveryAskingPathOffersNothing) {
    for (const BrowserTarget& target : model->targets())
        uninstall(target.appPath);
    // The label still resolves after the uninstalls, because targets stay in the model when their
    // application goes.
    model->addRule(
        {QUuid::createUuid(), Kind::urlContains, "example", std::nullopt, byLabel("Firefox").id, true});
    run("firefox.desktop");
    EXPECT_TRUE(model->visibleTargets().empty());
    // Going through allCases means that a behaviour added to the enum is tested here without a
    // change.
    for (const NoRuleBehavior behavior : allCases<NoRuleBehavior>()) {
        model->setBehavior(behavior);
        EXPECT_EQ(model->decide(QUrl("https://x.example/"), std::nullopt, false), Decision::ask({}));
    }
    EXPECT_EQ(model->decide(QUrl("https://x.example/"), std::nullopt, true), Decision::ask({}));
}

// Nine links go in and the first drops out. Odd numbers carry a target, and multiples of three
// carry no source, so link 9 has a target but no source.
TEST_F(BrowserRoutingTest, RecentLinksKeepTheEightNewestNewestFirst) {
    const BrowserTarget firefox = byLabel("Firefox");
    for (int i = 1; i <= 9; ++i) {
        // The clock moves before each link, so the dates differ and the last one still equals
        // now() when it is checked below.
        sim.scheduler->advance(std::chrono::seconds(1));
        model->noteRouted(QUrl(QStringLiteral("https://x.example/%1").arg(i)),
                          i % 2 ? std::optional(firefox) : std::nullopt,
                          i % 3 ? std::optional<QString>("Mail") : std::nullopt);
    }
    ASSERT_EQ(model->recent().size(), 8u);
    // Index 0 holds link 9 and index 7 holds link 2.
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(model->recent()[k].url, QUrl(QStringLiteral("https://x.example/%1").arg(9 - k)));
    const RoutedLink& newest = model->recent().front();
    EXPECT_EQ(newest.targetID, firefox.id);
    EXPECT_EQ(newest.source, std::nullopt);
    EXPECT_EQ(newest.date, sim.scheduler->now());
    EXPECT_NE(model->recent()[0].id, model->recent()[1].id);
    // The stored list already matches the one in memory, with no scheduler step in this test after
    // the last link.
    EXPECT_EQ(storedState()->recent, model->recent());
}

// Address, target, source and time are the same in both calls, and there are still two entries:
// nothing is merged.
TEST_F(BrowserRoutingTest, TheSameLinkIsRecordedEachTime) {
    model->noteRouted(QUrl("https://x.example/"), std::nullopt, std::nullopt);
    model->noteRouted(QUrl("https://x.example/"), std::nullopt, std::nullopt);
    EXPECT_EQ(model->recent().size(), 2u);
}

} // namespace
} // namespace orbel::browser
