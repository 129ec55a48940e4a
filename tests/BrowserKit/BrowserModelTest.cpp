/*
 * Drives BrowserModel on a simulated platform and checks a change in two places: the model's
 * getters, and the state document in the simulated preferences, which the fixture decodes again.
 * Write counts and signal spies tell a value that was stored from one that was also announced. A
 * model reads its document when it is created, so the catalogue, the default handler and a
 * preloaded state are set up before the constructor runs. Models built within one test share the
 * same preferences, and a later one starts from what an earlier one wrote.
 */
#include "BrowserFixture.h"

#include "BrowserKit/BrowserInfo.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"

#include <QSignalSpy>

namespace orbel::browser {
namespace {

using Kind = LinkRule::Kind;

// Starts each test with two browsers on disk. Both are catalogued with "https" alone, and a first
// run does not take them up as targets, so a test begins with an empty list and adds what it
// needs.
class BrowserModelTest : public test::BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        chrome = install("google-chrome.desktop", "google-chrome.desktop", "Google Chrome");
        firefox = install("firefox.desktop", "firefox.desktop", "Firefox");
    }

    // Keeps the list's order, so one comparison checks both the names and their positions.
    static std::vector<QString> labels(const std::vector<BrowserTarget>& targets) {
        std::vector<QString> result;
        for (const BrowserTarget& target : targets)
            result.push_back(target.label);
        return result;
    }
    // Makes a new id on each call, so two calls with the same arguments give unequal rules. A test
    // that updates a rule later must hold on to the value it got here.
    static LinkRule rule(const QString& value, const QUuid& target) {
        return {QUuid::createUuid(), Kind::urlContains, value, std::nullopt, target, true};
    }

    QString chrome;
    QString firefox;
};

TEST_F(BrowserModelTest, AFirstRunWritesTheInitialStateOnce) {
    BrowserModel model(context());
    EXPECT_EQ(writes(), 1);
    // An optional compared with a plain value is equal only when it holds one, so a missing or
    // undecodable document fails here too.
    EXPECT_EQ(storedState(), BrowserState());
    EXPECT_EQ(model.behavior(), NoRuleBehavior::askRunning);
    EXPECT_TRUE(model.optionAlwaysAsks());
}

TEST_F(BrowserModelTest, IsDefaultFollowsTheDesktopsAnswerAtCreationAndIsNeverStored) {
    const QString ours = install("tavrin-orbel.desktop", "br.com.tavrin.orbel", "Tavrin Orbel");
    sim.workspace->defaultHandlers["https"] = ours;
    BrowserModel model(context());
    // The spy is attached before the drain because the desktop's answer arrives through the
    // scheduler; attached later, it would miss the one signal.
    QSignalSpy changed(&model, &BrowserModel::isDefaultChanged);
    sim.scheduler->drain();
    EXPECT_TRUE(model.isDefault());
    EXPECT_EQ(changed.count(), 1);

    sim.workspace->defaultHandlers["https"] = firefox;
    BrowserModel other(context());
    sim.scheduler->drain();
    EXPECT_FALSE(other.isDefault());
    // With the answer known to two models by now, the domain still holds the state document and no
    // other key.
    EXPECT_EQ(stored().keys(), QStringList{"state"});
    EXPECT_FALSE(stored().value("state").toByteArray().contains("isDefault"));
}

TEST_F(BrowserModelTest, AStoredStateLoadsWithoutBeingWritten) {
    // Behaviour and option are set to the opposite of what a first run gives (askRunning and
    // true), so a model that fell back to its defaults could not pass.
    BrowserState state;
    state.targets = {{QUuid::createUuid(), chrome, std::nullopt, "Chrome"}};
    state.rules = {rule("github", state.targets[0].id)};
    state.behavior = NoRuleBehavior::askAll;
    state.optionAlwaysAsks = false;
    state.recent = {{QUuid::createUuid(), QUrl("https://a.example/"), std::nullopt,
                     QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), "Mail"}};
    preloadState(state.encoded());

    const BrowserModel model(context());
    EXPECT_EQ(model.targets(), state.targets);
    EXPECT_EQ(model.rules(), state.rules);
    EXPECT_EQ(model.behavior(), NoRuleBehavior::askAll);
    EXPECT_FALSE(model.optionAlwaysAsks());
    EXPECT_EQ(model.recent(), state.recent);
    // Preloading is not counted as a write, so zero means that the constructor left the document
    // alone.
    EXPECT_EQ(writes(), 0);
}

TEST_F(BrowserModelTest, AnUnreadableStateIsKeptAsideAndWhatReadsIsRecovered) {
    BrowserState state;
    state.targets = {{QUuid::createUuid(), chrome, std::nullopt, "Chrome"},
                     {QUuid::createUuid(), firefox, std::nullopt, "Firefox"}};
    // The rule points at the second target by id, so recovery has to keep the ids as well as the
    // entries.
    state.rules = {rule("github", state.targets[1].id)};
    state.recent = {{QUuid::createUuid(), QUrl("https://kept.example/"), std::nullopt,
                     QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), std::nullopt}};
    QByteArray document = state.encoded();
    // One recent entry whose link does not parse.
    document.replace(
        "\"recent\":[",
        R"("recent":[{"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8D","url":"not a link","date":3},)");
    // Guards the splice above. If the encoded text did not contain that exact "recent" opening,
    // the replacement would change nothing, the document would decode, and the rest of the test
    // would prove nothing.
    ASSERT_FALSE(decodeState(document));
    preloadState(document);

    BrowserModel model(context());
    EXPECT_EQ(model.targets(), state.targets);
    EXPECT_EQ(model.rules(), state.rules);
    EXPECT_EQ(model.recent(), state.recent);
    // Recovery happens in memory: the constructor copies the document under the second key and
    // leaves the one under "state" byte for byte as it was.
    EXPECT_EQ(stored().value("state").toByteArray(), document);
    EXPECT_EQ(stored().value(BrowserModel::kUnreadableStateKey).toByteArray(), document);
    ASSERT_EQ(sim.log->entries.size(), 1u);
    EXPECT_EQ(sim.log->entries[0].level, platform::LogLevel::error);

    // The next change writes the recovered state; the original stays aside.
    model.addTarget(chrome, "Profile 1");
    ASSERT_TRUE(storedState());
    // Two recovered targets and the new one. Chrome is already listed without a profile, so
    // "Profile 1" makes a different target and is not dropped as a duplicate.
    EXPECT_EQ(storedState()->targets.size(), 3u);
    EXPECT_EQ(stored().value(BrowserModel::kUnreadableStateKey).toByteArray(), document);
}

// Nothing of it read: the copy is kept aside and the router starts as on a first run, never empty.
TEST_F(BrowserModelTest, AWhollyUnreadableStateIsKeptAsideAndTheBrowsersAreFoundAgain) {
    // Chrome was installed first, so it is the front entry. "text/html" is what lets a first run
    // find it; Firefox keeps "https" alone, which is why exactly one target is expected below.
    sim.workspace->catalogue.front().contentTypes = {"text/html"};
    // Four ways to fail: bytes that are not JSON, JSON that is not an object, an object whose
    // fields have the wrong types, and well-formed JSON stored as a string where a byte array is
    // expected.
    const QVariant documents[] = {
        QVariant(QByteArray("\xff\xfe not json")),
        QVariant(QByteArray("[1, 2]")),
        QVariant(QByteArray(R"({"targets":"none","behavior":"sometimes"})")),
        QVariant(QStringLiteral("{\"targets\":[]}")),
    };
    for (const QVariant& document : documents) {
        SCOPED_TRACE(document.toString().toStdString());
        // Through the suite the model reads, which one context opens once.
        context().defaults(kToolId)->set("state", document);
        const BrowserModel model(context());
        ASSERT_EQ(model.targets().size(), 1u);
        EXPECT_EQ(model.targets().front().appPath, chrome);
        // Compares the variants themselves, so the copy is checked in the form it was stored in,
        // string or bytes.
        EXPECT_EQ(stored().value(BrowserModel::kUnreadableStateKey), document);
        ASSERT_TRUE(storedState()) << "the new first state is written";
        EXPECT_EQ(storedState()->targets, model.targets());
    }
}

// One call of addTarget and its outcome: displayName goes into the catalogue, profile and label
// are the arguments, and the expected fields are what the new target must hold.
struct AddTargetCase {
    const char* name;
    QString displayName;
    std::optional<QString> profile;
    std::optional<QString> label;
    QString expectedLabel;
    std::optional<QString> expectedProfile;
};

TEST_F(BrowserModelTest, AddingATargetNamesItAndTrimsItsProfile) {
    // The rules behind the rows: a maker's name is dropped only at the start, so "My Google
    // Chrome" stays whole; an ".app" ending goes; spaces and tabs around a profile are trimmed but
    // a line break is not; a blank profile counts as none. "Google Chrome" with " \tWork " thus
    // becomes "Chrome · Work". A given label is used as it stands.
    const AddTargetCase cases[] = {
        {"browser itself", "Google Chrome", std::nullopt, std::nullopt, "Chrome", std::nullopt},
        {"profile", "Google Chrome", "Profile 1", std::nullopt, "Chrome · Profile 1", "Profile 1"},
        {"name with .app", "Google Chrome.app", "Profile 1", std::nullopt, "Chrome · Profile 1", "Profile 1"},
        {"spaced profile", "Google Chrome", " \tWork ", std::nullopt, "Chrome · Work", "Work"},
        {"blank profile", "Google Chrome", "  ", std::nullopt, "Chrome", std::nullopt},
        {"line break kept", "Google Chrome", "A\n", std::nullopt, "Chrome · A\n", "A\n"},
        {"given label", "Google Chrome", "Profile 2", "Trabalho", "Trabalho", "Profile 2"},
        {"Microsoft", "Microsoft Edge", std::nullopt, std::nullopt, "Edge", std::nullopt},
        {"Mozilla", "Mozilla Firefox", std::nullopt, std::nullopt, "Firefox", std::nullopt},
        {"maker inside", "My Google Chrome", std::nullopt, std::nullopt, "My Google Chrome", std::nullopt},
    };
    for (const AddTargetCase& c : cases) {
        sim.workspace->catalogue[0].name = c.displayName;
        BrowserModel model(context());
        // The targets of the previous row were stored and load again here, and would make this
        // row's addTarget a duplicate.
        while (!model.targets().empty())
            model.removeTarget(model.targets().front().id);
        model.addTarget(chrome, c.profile, c.label);
        ASSERT_EQ(model.targets().size(), 1u) << c.name;
        EXPECT_EQ(model.targets()[0].label, c.expectedLabel) << c.name;
        EXPECT_EQ(model.targets()[0].profile, c.expectedProfile) << c.name;
        EXPECT_EQ(model.targets()[0].appPath, chrome) << c.name;
        EXPECT_EQ(storedState()->targets, model.targets()) << c.name;
    }
}

TEST_F(BrowserModelTest, TheSameApplicationAndProfileIsAddedOnce) {
    BrowserModel model(context());
    model.addTarget(chrome);
    model.addTarget(chrome, " Profile 1 ");
    const int written = writes();
    QSignalSpy changed(&model, &BrowserModel::targetsChanged);

    // Each of these three calls matches a target already there: the trimmed profile equals the
    // stored one, a blank profile equals none, and a label plays no part in the comparison.
    model.addTarget(chrome, "Profile 1");
    model.addTarget(chrome, " ");
    model.addTarget(chrome, std::nullopt, "Another label");
    EXPECT_EQ(labels(model.targets()), (std::vector<QString>{"Chrome", "Chrome · Profile 1"}));
    EXPECT_EQ(writes(), written);
    EXPECT_EQ(changed.count(), 0);

    // Application and profile count together, so the same profile name under another browser is a
    // new target.
    model.addTarget(firefox, "Profile 1");
    EXPECT_EQ(model.targets().size(), 3u);
}

TEST_F(BrowserModelTest, UpdatingReplacesInPlaceAndIgnoresUnknownIds) {
    BrowserModel model(context());
    model.addTarget(chrome);
    model.addTarget(firefox);
    const LinkRule first = rule("a", model.targets()[0].id);
    model.addRule(first);
    model.addRule(rule("b", model.targets()[1].id));

    // A copy that keeps its id, since the id is how the model finds the entry to replace.
    BrowserTarget renamed = model.targets()[0];
    renamed.label = "Navegador";
    model.updateTarget(renamed);
    LinkRule disabled = first;
    disabled.enabled = false;
    model.updateRule(disabled);
    EXPECT_EQ(model.targets()[0], renamed);
    EXPECT_EQ(model.rules()[0], disabled);
    EXPECT_EQ(storedState()->targets, model.targets());
    EXPECT_EQ(storedState()->rules, model.rules());

    // An unchanged value is written again but not announced.
    QSignalSpy targetsSpy(&model, &BrowserModel::targetsChanged);
    int written = writes();
    model.updateTarget(renamed);
    EXPECT_EQ(writes(), written + 1);
    EXPECT_EQ(targetsSpy.count(), 0);

    written = writes();
    // Both values carry ids made on the spot, so neither matches an entry. Nothing is written,
    // unlike the repeated update above, which found its target.
    model.updateTarget({QUuid::createUuid(), chrome, std::nullopt, "X"});
    model.updateRule(rule("c", renamed.id));
    EXPECT_EQ(writes(), written);
    EXPECT_EQ(model.targets().size(), 2u);
    EXPECT_EQ(model.rules().size(), 2u);
}

TEST_F(BrowserModelTest, RemovingATargetTakesItsRulesAndAlwaysChoiceButKeepsRecentLinks) {
    BrowserModel model(context());
    model.addTarget(chrome);
    model.addTarget(firefox);
    const BrowserTarget gone = model.targets()[0];
    const BrowserTarget kept = model.targets()[1];
    // The rules to be removed stand on both sides of the one that stays, so removal has to go
    // through the whole list and not stop at the first match.
    model.addRule(rule("a", gone.id));
    model.addRule(rule("b", kept.id));
    model.addRule(rule("c", gone.id));
    model.setAlwaysTargetID(gone.id);
    model.noteRouted(QUrl("https://a.example/"), gone, std::nullopt);

    model.removeTarget(gone.id);
    EXPECT_EQ(model.targets(), std::vector<BrowserTarget>{kept});
    ASSERT_EQ(model.rules().size(), 1u);
    EXPECT_EQ(model.rules()[0].value, "b");
    EXPECT_EQ(model.alwaysTargetID(), std::nullopt);
    ASSERT_EQ(model.recent().size(), 1u);
    // The recent entry still names the removed target, so a reader of this list must expect ids
    // that no longer match any target.
    EXPECT_EQ(model.recent()[0].targetID, gone.id);
    EXPECT_EQ(storedState()->rules, model.rules());
    EXPECT_EQ(storedState()->alwaysTargetID, std::nullopt);

    // Unknown ids still write the document.
    const int written = writes();
    model.removeTarget(QUuid::createUuid());
    model.removeRule(QUuid::createUuid());
    EXPECT_EQ(writes(), written + 2);
}

// One move, applied alike to a target and to the rule at the same index. A negative offset moves
// towards the front, and writes tells whether the list should be stored.
struct MoveCase {
    const char* name;
    int index;
    int offset;
    std::vector<QString> order;
    bool writes;
};

TEST_F(BrowserModelTest, MovingSwapsWithinTheListsEnds) {
    const QString edge = install("microsoft-edge.desktop", "microsoft-edge.desktop", "Microsoft Edge");
    // The destination is held within the list and the two entries then change places. From index 0
    // an offset of +9 ends at index 2, so Chrome and Edge swap and Firefox stays in the middle;
    // shifting the others along would give Firefox, Edge, Chrome. When the destination is the
    // starting index nothing is written.
    const MoveCase cases[] = {
        {"first up", 0, -1, {"Chrome", "Firefox", "Edge"}, false},
        {"last down", 2, +1, {"Chrome", "Firefox", "Edge"}, false},
        {"first down", 0, +1, {"Firefox", "Chrome", "Edge"}, true},
        {"last up", 2, -1, {"Chrome", "Edge", "Firefox"}, true},
        {"far past the end", 0, +9, {"Edge", "Firefox", "Chrome"}, true},
        {"no offset", 1, 0, {"Chrome", "Firefox", "Edge"}, false},
    };
    for (const MoveCase& c : cases) {
        BrowserModel model(context());
        while (!model.targets().empty())
            model.removeTarget(model.targets().front().id);
        while (!model.rules().empty())
            model.removeRule(model.rules().front().id);
        for (const QString& app : {chrome, firefox, edge})
            model.addTarget(app);
        // Each rule's value is its target's label, so the same expected order serves for both
        // lists.
        for (const BrowserTarget& target : model.targets())
            model.addRule(rule(target.label, target.id));

        const int written = writes();
        model.moveTarget(model.targets()[static_cast<std::size_t>(c.index)].id, c.offset);
        model.moveRule(model.rules()[static_cast<std::size_t>(c.index)].id, c.offset);
        EXPECT_EQ(labels(model.targets()), c.order) << c.name;
        std::vector<QString> ruleOrder;
        for (const LinkRule& r : model.rules())
            ruleOrder.push_back(r.value);
        EXPECT_EQ(ruleOrder, c.order) << c.name;
        // A move that takes effect writes once for the target and once for the rule.
        EXPECT_EQ(writes(), written + (c.writes ? 2 : 0)) << c.name;
    }
    BrowserModel model(context());
    const int written = writes();
    model.moveTarget(QUuid::createUuid(), 1);
    model.moveRule(QUuid::createUuid(), 1);
    EXPECT_EQ(writes(), written);
}

TEST_F(BrowserModelTest, SettingsAreWrittenOnEveryAssignmentAndSignalledOnChange) {
    BrowserModel model(context());
    QSignalSpy behaviorSpy(&model, &BrowserModel::behaviorChanged);
    QSignalSpy optionSpy(&model, &BrowserModel::optionAlwaysAsksChanged);
    const int written = writes();

    // These are the values a first run already has: each assignment writes, yet neither signal is
    // sent.
    model.setBehavior(NoRuleBehavior::askRunning);
    model.setOptionAlwaysAsks(true);
    EXPECT_EQ(writes(), written + 2);
    EXPECT_EQ(behaviorSpy.count(), 0);
    EXPECT_EQ(optionSpy.count(), 0);

    model.setBehavior(NoRuleBehavior::askAll);
    model.setOptionAlwaysAsks(false);
    EXPECT_EQ(behaviorSpy.count(), 1);
    EXPECT_EQ(optionSpy.count(), 1);
    EXPECT_EQ(storedState()->behavior, NoRuleBehavior::askAll);
    EXPECT_FALSE(storedState()->optionAlwaysAsks);
}

TEST_F(BrowserModelTest, AlwaysNamesTheFirstUsableTargetWhenChosenWithoutOne) {
    BrowserModel model(context());
    const QString gone = install("gone.desktop", "gone.desktop", "Gone");
    model.addTarget(gone);
    model.addTarget(firefox);
    // Takes away the file but not the catalogue entry, so the first target is passed over because
    // of what is on disk.
    uninstall(gone);

    model.setBehavior(NoRuleBehavior::always);
    EXPECT_EQ(model.behavior(), NoRuleBehavior::always);
    EXPECT_EQ(model.alwaysTargetID(), model.targets()[1].id);
    EXPECT_EQ(storedState()->alwaysTargetID, model.targets()[1].id);
    EXPECT_EQ(storedState()->behavior, NoRuleBehavior::always);
}

TEST_F(BrowserModelTest, AlwaysIsRefusedWhenNoTargetIsUsable) {
    BrowserModel model(context());
    model.setBehavior(NoRuleBehavior::askAll);
    // Attached after the first setBehavior, so the single signal counted below comes from the
    // refusal.
    QSignalSpy behaviorSpy(&model, &BrowserModel::behaviorChanged);

    model.setBehavior(NoRuleBehavior::always);
    EXPECT_EQ(model.behavior(), NoRuleBehavior::askAll);
    EXPECT_EQ(model.alwaysTargetID(), std::nullopt);
    EXPECT_EQ(storedState()->behavior, NoRuleBehavior::askAll);
    // A control that showed the refused choice is told to read the value again.
    EXPECT_EQ(behaviorSpy.count(), 1);
}

TEST_F(BrowserModelTest, AlwaysWithoutItsTargetTurnsToAskingAll) {
    {
        BrowserModel model(context());
        model.addTarget(chrome);
        model.addTarget(firefox);
        model.setAlwaysTargetID(model.targets()[0].id);
        model.setBehavior(NoRuleBehavior::always);

        // Firefox is still there and usable, but the model does not switch to it: links would then
        // open in a browser that was not chosen for them.
        model.removeTarget(model.targets()[0].id);
        EXPECT_EQ(model.behavior(), NoRuleBehavior::askAll);
        EXPECT_EQ(model.alwaysTargetID(), std::nullopt);
        EXPECT_EQ(storedState()->behavior, NoRuleBehavior::askAll);

        // Index 0 is Firefox now that Chrome is gone. This round clears the choice directly, where
        // the first one removed the target behind it.
        model.setAlwaysTargetID(model.targets()[0].id);
        model.setBehavior(NoRuleBehavior::always);
        model.setAlwaysTargetID(std::nullopt);
        EXPECT_EQ(model.behavior(), NoRuleBehavior::askAll);
    }
    BrowserState state;
    state.behavior = NoRuleBehavior::always;
    state.alwaysTargetID = QUuid::createUuid();
    preloadState(state.encoded());
    const BrowserModel loaded(context());
    EXPECT_EQ(loaded.behavior(), NoRuleBehavior::askAll);
}

} // namespace
} // namespace orbel::browser
