/*
 * Follows a link through BrowserTool, from the URL router to a launched browser, a prompt or the
 * fallback browser, with workspace, windows, keyboard and scheduler simulated. A test starts the
 * tool, which registers its handler, hands in a link and answers any prompt with key presses. It
 * then drains the scheduler, because launches and changes of the default finish there, and reads
 * the outcome from the recorded launches, the recent links and the log. Further tests cover
 * becoming the default browser, starting and stopping, and the status menu.
 */
#include "BrowserToolFixture.h"

#include "BrowserKit/BrowserPrompt.h"
#include "BrowserKit/PromptViews.h"
#include "OrbelCore/URLRouting.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace orbel::browser {
namespace {

using Kind = LinkRule::Kind;

// Chrome with a work profile, and Firefox; Firefox is the browser we take over from.
class BrowserToolTest : public test::BrowserToolFixture {
protected:
    void SetUp() override {
        BrowserToolFixture::SetUp();
        // The order of these two calls gives the indexes that work() and fox() use. "Profile 1" is
        // the folder passed to Chrome at launch, while "Trabalho" is the label shown in menus.
        model().addTarget(chrome, "Profile 1", "Trabalho");
        model().addTarget(firefox);
        sim.workspace->defaultHandlers = {{"http", firefox}, {"https", firefox}};
        context().urlRouting().markReady();
    }

    BrowserModel& model() { return tool->model(); }
    const BrowserTarget& work() { return model().targets()[0]; }
    const BrowserTarget& fox() { return model().targets()[1]; }
    void addContainsRule(const QString& value, const BrowserTarget& target) {
        model().addRule({QUuid::createUuid(), Kind::urlContains, value, std::nullopt, target.id, true});
    }
    // The prompt on screen, if any.
    PromptWindow* lastPrompt() {
        // The list holds windows of other kinds, such as the toast, hence the cast. Hidden windows
        // are passed over, so an answered prompt that is still listed does not count.
        for (const auto& window : sim.ownWindows->windows()) {
            if (auto* promptWindow = dynamic_cast<PromptWindow*>(window.widget);
                promptWindow && window.visible)
                return promptWindow;
        }
        return nullptr;
    }
    void press(QWidget* window, Qt::Key key, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers before it returns, which is why the event can live on the stack. What
        // the key sets off may still need a drain.
        QCoreApplication::sendEvent(window, &event);
    }
    QStringList openedLinks() const {
        QStringList links;
        for (const auto& open : sim.workspace->opens)
            links << open.appPath.section('/', -1) + " " + open.urls.front().toString();
        return links;
    }
};

TEST_F(BrowserToolTest, AProfileOpensAsANewInstanceWithItsFolderThenTheLink) {
    tool->start();
    addContainsRule("intranet", work());
    context().urlRouting().receive(QUrl("https://intranet.example/a"));
    sim.scheduler->drain();
    ASSERT_EQ(sim.workspace->opens.size(), 1u);
    const auto& launch = sim.workspace->opens.front();
    EXPECT_EQ(launch.appPath, chrome);
    // The folder name contains a space and still forms one argument, without quotes. The link is
    // not among the arguments but handed over separately as a url.
    EXPECT_EQ(launch.arguments, QStringList({"--profile-directory=Profile 1"}));
    EXPECT_EQ(launch.urls, QList<QUrl>({QUrl("https://intranet.example/a")}));
    ASSERT_EQ(model().recent().size(), 1u);
    EXPECT_EQ(model().recent().front().targetID, work().id);
}

// The first launch fails with a set message and leaves no entry in opens, so the spare browser is
// the only one listed. The link is still recorded as recent, but without a target.
TEST_F(BrowserToolTest, AFailedLaunchSendsTheLinkToTheFallbackAndSaysSo) {
    const QString spare = install("spare.desktop", "spare", "Spare");
    context().urlRouting().setFallbackBrowser(spare);
    sim.workspace->failingApps[chrome] = "google-chrome-stable não encontrado";
    tool->start();
    addContainsRule("intranet", work());
    context().urlRouting().receive(QUrl("https://intranet.example/a"));
    sim.scheduler->drain();

    EXPECT_EQ(openedLinks(), QStringList({"spare.desktop https://intranet.example/a"}));
    EXPECT_TRUE(sim.log->lines.join('\n').contains("Navegador: google-chrome-stable não encontrado"));
    // The toast is recognised by its window level and visibility alone; its text is not checked.
    bool toastShown = false;
    for (const auto& window : sim.ownWindows->windows())
        toastShown |= window.level == platform::WindowLevel::statusBar && window.visible;
    EXPECT_TRUE(toastShown);
    ASSERT_EQ(model().recent().size(), 1u);
    EXPECT_EQ(model().recent().front().targetID, std::nullopt) << "the recent links do not claim it opened";
    // The stored copy must agree, or the link would show a target again after the next load.
    EXPECT_EQ(storedState()->recent.front().targetID, std::nullopt);
}

TEST_F(BrowserToolTest, WhereALinkGoesByOptionRuleAndAnEmptyChoice) {
    struct Case {
        const char* name;
        bool optionHeld;
        bool forceAsk;
        bool targetsUsable;
        bool expectPrompt;
        QString expectedOpen;
    };
    // The last row uninstalls both browsers and nothing installs them again, so rows that need a
    // usable target have to come before it. An empty expectedOpen means that nothing may be
    // launched.
    const Case cases[] = {
        {"a rule opens at once", false, false, true, false, "firefox.desktop https://github.com/x"},
        {"Alt held asks though a rule matches", true, false, true, true, ""},
        {"asking again from the panel ignores the rule", false, true, true, true, ""},
        {"nothing to offer goes to the fallback", true, false, false, false,
         "spare.desktop https://github.com/x"},
    };
    const QString spare = install("spare.desktop", "spare", "Spare");
    context().urlRouting().setFallbackBrowser(spare);
    addContainsRule("github", fox());
    tool->start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.workspace->opens.clear();
        // The held keys are set for each row, including back to none, because the simulated
        // keyboard keeps its state between rows.
        sim.keyboardLayout->held = c.optionHeld ? platform::ModifierFlag::option : 0;
        if (!c.targetsUsable) {
            uninstall(chrome);
            uninstall(firefox);
        }
        // The link goes straight to route because this call takes the flag that forces a question.
        tool->route(QUrl("https://github.com/x"), std::nullopt, c.forceAsk);
        sim.scheduler->drain();
        EXPECT_EQ(lastPrompt() != nullptr, c.expectPrompt);
        EXPECT_EQ(openedLinks(), c.expectedOpen.isEmpty() ? QStringList() : QStringList({c.expectedOpen}));
        // A prompt left open would be found by lastPrompt in the next row, and the next question
        // would wait behind it.
        if (auto* window = lastPrompt())
            press(window, Qt::Key_Escape);
    }
}

TEST_F(BrowserToolTest, ADismissedPromptOpensNothingAndRecordsNothing) {
    model().setBehavior(NoRuleBehavior::askAll);
    tool->start();
    context().urlRouting().receive(QUrl("https://example.org/a"));
    // The prompt is up as soon as receive returns, so it can be looked for without draining first.
    auto* window = lastPrompt();
    ASSERT_NE(window, nullptr);
    press(window, Qt::Key_Escape);
    sim.scheduler->drain();
    EXPECT_EQ(lastPrompt(), nullptr);
    EXPECT_TRUE(sim.workspace->opens.empty());
    EXPECT_TRUE(model().recent().empty());
}

TEST_F(BrowserToolTest, ASecondLinkWaitsForTheFirstAnswerInsteadOfReplacingIt) {
    model().setBehavior(NoRuleBehavior::askAll);
    tool->start();
    context().urlRouting().receive(QUrl("https://first.example/"));
    context().urlRouting().receive(QUrl("https://second.example/"));
    ASSERT_NE(lastPrompt(), nullptr);
    // Return takes the first target offered, which is Chrome with the work profile. Pressing 2
    // further down takes the second, Firefox, so the two links can be told apart by their browser.
    press(lastPrompt(), Qt::Key_Return);
    sim.scheduler->drain();
    EXPECT_EQ(openedLinks(), QStringList({"google-chrome.desktop https://first.example/"}));
    ASSERT_NE(lastPrompt(), nullptr) << "the second link is asked about next";
    press(lastPrompt(), Qt::Key_2, "2");
    sim.scheduler->drain();
    EXPECT_EQ(openedLinks(), QStringList({"google-chrome.desktop https://first.example/",
                                          "firefox.desktop https://second.example/"}));
}

// The two links fare differently: the one on screen is dropped with its prompt, as if dismissed,
// while the one not yet asked about is handed on so that it is not lost.
TEST_F(BrowserToolTest, StoppingDropsThePromptAndHandsWaitingLinksToTheFallback) {
    const QString spare = install("spare.desktop", "spare", "Spare");
    context().urlRouting().setFallbackBrowser(spare);
    model().setBehavior(NoRuleBehavior::askAll);
    tool->start();
    context().urlRouting().receive(QUrl("https://shown.example/"));
    context().urlRouting().receive(QUrl("https://waiting.example/"));
    tool->stop();
    sim.scheduler->drain();
    EXPECT_EQ(lastPrompt(), nullptr);
    EXPECT_EQ(openedLinks(), QStringList({"spare.desktop https://waiting.example/"}));
    EXPECT_FALSE(context().urlRouting().hasHandler());
}

TEST_F(BrowserToolTest, MakingDefaultInstallsOurEntryKeepsThePreviousBrowserAndShowsTheOutcome) {
    tool->start();
    tool->makeDefault();
    sim.scheduler->drain();
    EXPECT_EQ(sim.workspace->ownInstalls, 1);
    EXPECT_EQ(sim.workspace->defaultHandlers["http"], sim.workspace->ownPath);
    EXPECT_EQ(sim.workspace->defaultHandlers["https"], sim.workspace->ownPath);
    // Firefox handled links before the change, so it becomes the fallback. On the second call the
    // current default is our own entry, and storing that would make the router its own fallback.
    EXPECT_EQ(context().urlRouting().fallbackBrowser(), firefox);
    EXPECT_TRUE(model().isDefault());

    // Again while we are the default: the fallback stays.
    tool->makeDefault();
    sim.scheduler->drain();
    EXPECT_EQ(context().urlRouting().fallbackBrowser(), firefox);

    // Firefox is both the fallback and the earlier default here, so links go back to where they
    // went before.
    tool->restoreDefault();
    sim.scheduler->drain();
    EXPECT_EQ(sim.workspace->defaultHandlers["https"], firefox);
    EXPECT_FALSE(model().isDefault());
}

// A terminal that handles https is not kept as the fallback. Chrome comes first among the targets
// but has a profile, so the choice passes over it to Firefox. The tool has not been started at
// this point: makeDefault works without that.
TEST_F(BrowserToolTest, MakingDefaultFromARouterOrTerminalChoosesAUsableBrowserAsFallback) {
    const QString terminal = install("org.gnome.Terminal.desktop", "org.gnome.Terminal", "Terminal");
    sim.workspace->defaultHandlers = {{"https", terminal}};
    tool->makeDefault();
    sim.scheduler->drain();
    EXPECT_EQ(context().urlRouting().fallbackBrowser(), firefox)
        << "the first usable target without a profile";

    // A terminal stored as the fallback is replaced when the tool starts.
    context().urlRouting().setFallbackBrowser(terminal);
    tool->start();
    // The replacement happens within start itself; no drain is needed before it can be seen.
    EXPECT_EQ(context().urlRouting().fallbackBrowser(), firefox);
}

TEST_F(BrowserToolTest, AFailureToBecomeTheDefaultIsShownAndLogged) {
    QStringList failures;
    QObject::connect(tool.get(), &BrowserTool::defaultChangeFailed,
                     [&](const QString& message) { failures << message; });
    // Only http is refused. The schemes are set separately, so https still changes hands and one
    // failure is reported, naming http.
    sim.workspace->refusedDefaultSchemes = {"http"};
    tool->makeDefault();
    sim.scheduler->drain();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains("http"));
    EXPECT_EQ(sim.workspace->defaultHandlers["https"], sim.workspace->ownPath)
        << "https is asked for all the same";
    EXPECT_TRUE(sim.log->lines.join('\n').contains("Navegador: não foi possível trocar o navegador padrão"));

    sim.workspace->ownInstallFailure = "sem permissão para gravar";
    tool->makeDefault();
    sim.scheduler->drain();
    // The refusal of http is still in force, yet just one more message arrives. A failed install
    // is reported with its own text and not followed by a second report about the schemes.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.back(), "sem permissão para gravar");
}

TEST_F(BrowserToolTest, StartingTwiceInstallsOneHandlerAndStoppingTwiceChangesNothing) {
    tool->start();
    tool->start();
    EXPECT_TRUE(tool->isRunning());
    EXPECT_TRUE(context().urlRouting().hasHandler());
    tool->stop();
    tool->stop();
    EXPECT_FALSE(tool->isRunning());
    // After the stop the router has no handler from the tool, so the link must leave no trace in
    // the model.
    context().urlRouting().receive(QUrl("https://example.org/"));
    sim.scheduler->drain();
    EXPECT_TRUE(model().recent().empty()) << "links no longer reach the router";
}

TEST_F(BrowserToolTest, TheStatusMenuOffersToBecomeDefaultAndTheNoRuleChoices) {
    // Whether we are the default is learned through the scheduler. Until the drain the menu holds
    // the no-rule entry alone, so it does not make an offer that might be wrong.
    QMenu unanswered;
    tool->appendMenuItems(&unanswered);
    EXPECT_EQ(unanswered.actions().size(), 1) << "no offer before the desktop has answered";
    sim.scheduler->drain();
    QMenu menu;
    tool->appendMenuItems(&menu);
    QStringList titles;
    for (QAction* action : menu.actions())
        titles << action->text();
    // No behaviour was set in this test, so the second title shows that asking among the running
    // browsers is what a new model starts with.
    EXPECT_EQ(titles, QStringList({"Tornar o Orbel o navegador padrão…", "Sem regra: Só abertos"}));

    QMenu* choices = menu.actions().back()->menu();
    ASSERT_NE(choices, nullptr);
    QStringList choiceTitles;
    for (QAction* action : choices->actions())
        choiceTitles << action->text();
    // The two ways of asking come first, then an entry without text, then one fixed choice per
    // target in model order.
    EXPECT_EQ(choiceTitles,
              QStringList({"Perguntar, com todos os navegadores", "Perguntar, só com os abertos", "",
                           "Sempre Trabalho", "Sempre Firefox"}));
    // The last entry is Firefox. Triggering it must set both the behaviour and the target, since
    // always needs a target to open.
    choices->actions().back()->trigger();
    EXPECT_EQ(model().behavior(), NoRuleBehavior::always);
    EXPECT_EQ(model().alwaysTargetID(), fox().id);

    // The titles and the check mark are worked out when the items are appended, so a new menu is
    // filled to see the change.
    QMenu again;
    tool->appendMenuItems(&again);
    EXPECT_EQ(again.actions().back()->text(), "Sem regra: Sempre o mesmo");
    EXPECT_TRUE(again.actions().back()->menu()->actions().back()->isChecked());
}

} // namespace
} // namespace orbel::browser
