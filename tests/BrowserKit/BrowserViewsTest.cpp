/*
 * Tests the browser tool's widgets (panel block, settings page, its rows, the add-profile sheet
 * and the link prompt) against a simulated desktop. Most tests change the model or the simulated
 * workspace, let the scheduler run its queued work, then read labels, buttons and recorded opens
 * back from the widget tree. Order matters: answers from the desktop arrive only when
 * sim.scheduler is drained or advanced, and replaced rows leave the tree only once Qt's deferred
 * deletions are delivered. Visible texts are compared in Portuguese, so a change of wording in a
 * view must be matched here.
 */
#include "BrowserToolFixture.h"

#include "BrowserKit/BrowserPanelView.h"
#include "BrowserKit/BrowserSettingsRows.h"
#include "BrowserKit/BrowserSettingsView.h"
#include "BrowserKit/TargetFace.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SettingsPickerRow.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace orbel::browser {
namespace {

// The tests index targets by the order they are added in SetUp: targets()[0] is Chrome and
// targets()[1] is Firefox. Swapping the two addTarget calls would break the fixed-target, rule and
// key-press tests.
class BrowserViewsTest : public test::BrowserToolFixture {
protected:
    void SetUp() override {
        // The base fixture runs first because tool is used on the very next line.
        BrowserToolFixture::SetUp();
        tool->model().addTarget(chrome);
        tool->model().addTarget(firefox);
    }
    // isVisibleTo(view) tells whether a label would show if view itself were shown, so the tests
    // can read a panel or page that never came on screen. Labels inside a hidden row are left out.
    QStringList texts(QWidget* view) const {
        QStringList result;
        for (auto* label : view->findChildren<KitLabel*>())
            if (label->isVisibleTo(view))
                result << label->text();
        return result;
    }
    // The second constructor argument stands in for the panel's dismiss: it queues the action
    // instead of running it, and a test runs it by hand. The view keeps the raw pointer, so the
    // vector must outlive the view.
    std::unique_ptr<BrowserPanelView> panel(std::vector<std::function<void()>>* actions) {
        return std::make_unique<BrowserPanelView>(
            *tool, [actions](std::function<void()> action) { actions->push_back(std::move(action)); });
    }

    // The desktop sends https links to us, or to Firefox.
    void setDefault(bool ours) {
        // Our own application is installed in both cases, so they differ only in who handles
        // https. A failed ASSERT in a helper like this one returns from the helper alone; the
        // calling test carries on.
        ASSERT_TRUE(sim.workspace->installOwnApplication().ok);
        sim.workspace->defaultHandlers["https"] = ours ? sim.workspace->ownPath : firefox;
    }
    // Matches the exact text and returns the first hit, or null. Visibility is not checked, so a
    // null result means the button is gone from the tree, not merely hidden.
    QPushButton* pageButton(QWidget* page, const QString& text) const {
        for (auto* button : page->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // Types into the picker the page opened and picks what it highlights.
    void pick(BrowserSettingsView& page, const QString& filter) {
        ASSERT_NE(page.picker(), nullptr);
        // The filter must be set before the click, since the choose button takes whatever row is
        // highlighted at that moment.
        page.picker()->filterField()->setText(filter);
        page.picker()->chooseButton()->click();
        sim.scheduler->drain();
        // The picker is removed through a deferred delete, which draining the simulated scheduler
        // does not deliver. Without this line page.picker() could still be set after the choice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(BrowserViewsTest, ThePanelBlockFollowsWhetherWeAreTheDefault) {
    struct Case {
        bool isDefault;
        bool accessory;
        QString first;
        QString note;
    };
    // In the second case the first text and the note are the same sentence: once we are the
    // default, the offer is gone and an empty list of links leads the block.
    const Case cases[] = {
        {false, false, "Tornar o Orbel o navegador padrão…", "Depois disso, os links passam por aqui."},
        {true, true, "Os links que você abrir aparecem aqui.", "Os links que você abrir aparecem aqui."},
    };
    for (const Case& c : cases) {
        tool->model().setIsDefault(c.isDefault);
        std::vector<std::function<void()>> actions;
        auto view = panel(&actions);
        // The section is looked up afresh in each round because a new panel is built for each
        // case, after the model has been set.
        auto* section = view->findChild<PanelSection*>();
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->accessory() != nullptr, c.accessory);
        const QStringList shown = texts(section->content());
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_TRUE(shown.contains(c.note));
    }
}

TEST_F(BrowserViewsTest, ThePanelShowsTheThreeNewestLinksAndRoutesThemAgainThroughThePrompt) {
    tool->model().setIsDefault(true);
    // The rule is enabled and matches all eight links below, since each host contains "example".
    // Normal routing would therefore open Firefox without asking, which is what makes the last
    // expectation meaningful.
    tool->model().addRule({QUuid::createUuid(), LinkRule::Kind::urlContains, "example", std::nullopt,
                           tool->model().targets()[1].id, true});
    // Eight links go in and three rows come out: site8, site7 and site6. site5 is the fourth
    // newest, so its absence checks the cut exactly at the limit. The space in the path must show
    // percent-encoded, as "/a%20b".
    for (int i = 1; i <= 8; ++i)
        tool->model().noteRouted(QUrl(QString("https://site%1.example/a b").arg(i)), std::nullopt,
                                 std::nullopt);
    std::vector<std::function<void()>> actions;
    auto view = panel(&actions);
    const auto rows = view->findChildren<PanelRow*>();
    ASSERT_EQ(rows.size(), 3);
    const QStringList shown = texts(view.get());
    EXPECT_TRUE(shown.contains("site8.example"));
    EXPECT_TRUE(shown.contains("/a%20b"));
    EXPECT_FALSE(shown.contains("site5.example"));

    rows.front()->click();
    ASSERT_EQ(actions.size(), 1u) << "the row acts through the panel's dismiss";
    // The click only queued the action; nothing is routed until it is called here. The drain that
    // follows gives a wrongly applied rule the chance to open a browser before opens is checked.
    actions.front()();
    sim.scheduler->drain();
    EXPECT_TRUE(sim.workspace->opens.empty()) << "the prompt asks though a rule matches";
}

TEST_F(BrowserViewsTest, RecentLinksTellTheirAgeInTheProgramsLanguage) {
    struct Case {
        QString language;
        QStringList ages;
    };
    const Case cases[] = {
        {"pt-BR", {"agora", "há 5 min", "há 3 h"}},
        {"en-US", {"now", "5 min ago", "3 h ago"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        // The language is set before the panel is built, so the ages are worded in it from the
        // start.
        sim.appInfo->languages = {c.language};
        // Each wait ages the links noted before it. The last link ends 10 s old ("now"), the third
        // 290 + 10 = 300 s (5 min), the second 10500 + 300 = 10800 s (3 h), and the first two
        // days. That one is the fourth newest and falls off the list. In the second round the
        // links of the first are older still, so they do not show either.
        for (const auto& wait :
             {std::chrono::seconds(2 * 86400 - 3 * 3600), std::chrono::seconds(3 * 3600 - 300),
              std::chrono::seconds(300 - 10), std::chrono::seconds(10)}) {
            tool->model().noteRouted(QUrl("https://example.org/"), std::nullopt, std::nullopt);
            sim.scheduler->advance(wait);
        }
        std::vector<std::function<void()>> actions;
        auto view = panel(&actions);
        QStringList ages;
        // The panel's other labels, such as hosts and paths, are skipped by keeping only texts
        // that look like an age in either language. An age in the wrong language is kept too and
        // makes the comparison fail.
        for (const QString& text : texts(view.get()))
            if (text.contains("ago") || text.contains("há") || text == "now" || text == "agora")
                ages << text;
        EXPECT_EQ(ages, c.ages) << "the three newest, newest first";
    }
}

// A 1-bit palette picture comes out grey where its dots blend, as the prompt draws it.
TEST(ProfilePictureTest, APalettePictureIsScaledSmoothly) {
    // In a Format_Mono image setPixel takes a palette index, not a colour, so (x + y) % 2
    // alternates black and white like a chessboard.
    QImage dots(64, 64, QImage::Format_Mono);
    dots.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            dots.setPixel(x, y, (x + y) % 2);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(dots.save(&buffer, "PNG"));
    // The picture is read back from PNG bytes, so the painting code gets what a decoded file gives
    // it. The depth check guards the premise: a picture widened to 32 bits on the way would no
    // longer exercise the palette case.
    const QImage picture = QImage::fromData(png);
    ASSERT_EQ(picture.depth(), 1) << "the file is a 1-bit palette PNG";

    QImage painted(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is cleared before anything is painted on it.
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    paintRoundedPicture(painter, picture, QRectF(0, 0, 16, 16), 0);
    painter.end();
    // Going from 64 to 16 pixels, each painted pixel covers 4 × 4 dots, eight black and eight
    // white, which average to about 127. Picking a single dot instead would give 0 or 255, both
    // outside the range of 91 to 164 accepted here.
    for (const QPoint point : {QPoint(4, 4), QPoint(8, 8), QPoint(11, 6)}) {
        const int grey = qGray(painted.pixel(point));
        EXPECT_GT(grey, 90) << point.x() << "," << point.y();
        EXPECT_LT(grey, 165) << point.x() << "," << point.y();
    }
}

TEST_F(BrowserViewsTest, ThePanelChipsSetTheBehaviour) {
    std::vector<std::function<void()>> actions;
    auto view = panel(&actions);
    auto chips = view->findChildren<PanelChip*>();
    ASSERT_EQ(chips.size(), 3);
    // With no fixed target chosen yet, the third chip carries a general title; once one is set it
    // shows that target's label.
    EXPECT_EQ(chips[2]->title(), "Sempre…");
    chips[0]->click();
    EXPECT_EQ(tool->model().behavior(), NoRuleBehavior::askAll);
    tool->model().setAlwaysTargetID(tool->model().targets()[1].id);
    tool->model().setBehavior(NoRuleBehavior::always);
    // The chips are looked up again rather than reusing the earlier pointers, as the panel may
    // have rebuilt them. Finding exactly three also shows that no old set lingers beside the new
    // one.
    chips = view->findChildren<PanelChip*>();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[2]->title(), "Firefox");
    EXPECT_TRUE(chips[2]->isOn());
    EXPECT_FALSE(chips[0]->isOn());
}

TEST_F(BrowserViewsTest, ThePageAndTheModelAgreeOnTheFixedTarget) {
    BrowserSettingsView page(*tool);
    EXPECT_EQ(page.shownAlwaysTarget(), std::nullopt);
    // No target was chosen beforehand, so switching to always makes the model settle on the first
    // one, Chrome.
    tool->model().setBehavior(NoRuleBehavior::always);
    EXPECT_EQ(page.shownAlwaysTarget(), tool->model().alwaysTargetID());
    EXPECT_EQ(tool->model().alwaysTargetID(), tool->model().targets()[0].id);
    // Removing the fixed target drops the behaviour back to askAll even though Firefox remains:
    // the model does not silently move on to another browser.
    tool->model().removeTarget(tool->model().targets()[0].id);
    EXPECT_EQ(tool->model().behavior(), NoRuleBehavior::askAll);
    EXPECT_EQ(page.shownAlwaysTarget(), std::nullopt) << "no picker shows a target the model lacks";
}

TEST_F(BrowserViewsTest, ThePageShowsWhyBecomingTheDefaultFailed) {
    BrowserSettingsView page(*tool);
    // The failure is set after the page exists, so the message has to reach a page already built.
    // It must be in place before makeDefault, which starts the installation that fails.
    sim.workspace->ownInstallFailure = "sem permissão para gravar";
    tool->makeDefault();
    sim.scheduler->drain();
    EXPECT_EQ(page.defaultError(), "sem permissão para gravar");
    EXPECT_TRUE(texts(&page).join('\n').contains("sem permissão para gravar"));
}

TEST_F(BrowserViewsTest, TheChoosyRowShowsOnlyWhileWeAreTheDefaultAndChoosyRuns) {
    struct Case {
        bool isDefault;
        bool choosyRuns;
        bool shown;
    };
    // All four combinations are listed, so a row that followed only one of the two conditions
    // would fail in at least one of them.
    const Case cases[] = {
        {false, false, false},
        {false, true, false},
        {true, false, false},
        {true, true, true},
    };
    for (const Case& c : cases) {
        setDefault(c.isDefault);
        // The simulated workspace is shared by all the cases, so an entry from the previous round
        // has to go first.
        sim.workspace->running.clear();
        if (c.choosyRuns)
            sim.workspace->running.push_back({BrowserModel::kChoosyIdentity, 300, "Choosy"});
        BrowserSettingsView page(*tool);
        page.show();
        // Nothing here calls refreshIsDefault: building and showing the page, then draining, is
        // enough for it to learn the new https handler.
        sim.scheduler->drain();
        // Rows added to a page on screen show once the event loop runs.
        QCoreApplication::sendPostedEvents();
        const bool shown = pageButton(&page, "Fechar o Choosy") != nullptr;
        EXPECT_EQ(shown, c.shown) << c.isDefault << c.choosyRuns;
        EXPECT_EQ(texts(&page).contains(
                      "O Choosy não recebe mais links. Pode fechá-lo e tirá-lo dos itens de início."),
                  c.shown);
    }
}

TEST_F(BrowserViewsTest, TheChoosyRowFollowsTheTwoSecondTick) {
    setDefault(true);
    BrowserSettingsView page(*tool);
    page.show();
    sim.scheduler->drain();
    EXPECT_FALSE(page.choosyRunning());
    // Starting the process tells the page nothing; it finds out by asking. 1900 ms is just short
    // of the tick and the next 100 ms complete the two seconds.
    sim.workspace->running.push_back({BrowserModel::kChoosyIdentity, 300, "Choosy"});
    sim.scheduler->advance(std::chrono::milliseconds(1900));
    EXPECT_FALSE(page.choosyRunning()) << "asked again only on the tick";
    sim.scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(page.choosyRunning());
    page.hide();
    sim.workspace->running.clear();
    // Four seconds would be two ticks on a visible page. The stale true afterwards shows that the
    // hidden page did not ask.
    sim.scheduler->advance(std::chrono::seconds(4));
    EXPECT_TRUE(page.choosyRunning()) << "a hidden page asks nothing";
    page.show();
    sim.scheduler->drain();
    EXPECT_FALSE(page.choosyRunning()) << "coming on screen asks again";
}

TEST_F(BrowserViewsTest, ClosingChoosyAsksEveryInstanceToQuitAndHidesTheRowAtOnce) {
    setDefault(true);
    // Two instances of Choosy surround an unrelated process, so the pids 300 and 302 show that the
    // match is by identity and does not stop at the first hit.
    sim.workspace->running = {{BrowserModel::kChoosyIdentity, 300, "Choosy"},
                              {"firefox", 301, "Firefox"},
                              {BrowserModel::kChoosyIdentity, 302, "Choosy"}};
    // Refusing keeps both instances in the running list, which the next tick needs in order to
    // bring the row back.
    sim.workspace->refusingToQuit.insert(BrowserModel::kChoosyIdentity);
    BrowserSettingsView page(*tool);
    page.show();
    sim.scheduler->drain();
    QPushButton* close = pageButton(&page, "Fechar o Choosy");
    ASSERT_NE(close, nullptr);
    close->click();
    std::vector<qint64> asked;
    for (const auto& request : sim.workspace->terminateRequests)
        asked.push_back(request.pid);
    EXPECT_EQ(asked, (std::vector<qint64>{300, 302})) << "Firefox is left alone";
    // Checked without draining or advancing: the page hides the row on the click itself and does
    // not wait to see whether the processes end.
    EXPECT_FALSE(page.choosyRunning());
    // The removed button is still a child of the page until its deferred delete is delivered, and
    // findChildren would return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pageButton(&page, "Fechar o Choosy"), nullptr);

    sim.scheduler->advance(std::chrono::seconds(2));
    EXPECT_TRUE(page.choosyRunning()) << "one that refused to quit brings the row back on the next tick";
    EXPECT_NE(pageButton(&page, "Fechar o Choosy"), nullptr);
}

TEST_F(BrowserViewsTest, AFailedProfileReadNamesTheFolderAndOffersToTryAgain) {
    // This target names a profile, which gives the page a data folder to read. The folder does not
    // exist yet, so the first read is bound to fail.
    tool->model().addTarget(chrome, "Profile 1");
    BrowserSettingsView page(*tool);
    ASSERT_NE(pageButton(&page, "Mostrar as fotos…"), nullptr);
    page.readProfiles();
    // readProfiles only starts the work. The state stays at reading until the drain below delivers
    // the result.
    EXPECT_EQ(page.profilesState(), BrowserSettingsView::ProfilesState::reading);
    sim.scheduler->drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.profilesState(), BrowserSettingsView::ProfilesState::denied);
    // The message shortens the home directory to "~", so it stays the same wherever the test's
    // home lies.
    EXPECT_TRUE(texts(&page).contains("Não deu para ler os dados do navegador em ~/.config/google-chrome. "
                                      "Confira se a pasta existe e pode ser lida, e tente de novo."))
        << texts(&page).join('\n').toStdString();
    EXPECT_EQ(pageButton(&page, "Abrir os Ajustes…"), nullptr);

    // An empty info_cache is enough for success: done means that the file could be read, not that
    // it held a profile.
    sim.fileSystem->makeDirectories(home() + "/.config/google-chrome");
    ASSERT_TRUE(sim.fileSystem
                    ->writeAtomically(home() + "/.config/google-chrome/Local State",
                                      R"({"profile":{"info_cache":{}}})")
                    .ok);
    QPushButton* again = pageButton(&page, "Tentar de novo");
    ASSERT_NE(again, nullptr);
    again->click();
    sim.scheduler->drain();
    EXPECT_EQ(page.profilesState(), BrowserSettingsView::ProfilesState::done);
}

TEST_F(BrowserViewsTest, TheTestFieldRoutesOnlyLinksWithAHost) {
    BrowserSettingsView page(*tool);
    // With always and no chosen target the model fixes on Chrome, so a link that gets through
    // opens there without a prompt. An empty opens list after the first two inputs therefore means
    // they were turned away.
    tool->model().setBehavior(NoRuleBehavior::always);
    page.runTest("https://");
    page.runTest("not a link");
    sim.scheduler->drain();
    EXPECT_TRUE(sim.workspace->opens.empty());
    page.runTest("https://example.org/x");
    sim.scheduler->drain();
    ASSERT_EQ(sim.workspace->opens.size(), 1u);
    EXPECT_EQ(sim.workspace->opens.front().appPath, chrome);
}

TEST_F(BrowserViewsTest, RowsEditTheirItemInPlace) {
    BrowserModel& model = tool->model();
    TargetRow row(model.targets()[1], model, context().model<ProfileCache>());
    row.labelField()->setText("  Raposa\t");
    // QLineEdit emits textEdited only for the user's typing, not for setText, so the signal is
    // sent by hand. The same holds for QComboBox::activated further down.
    emit row.labelField()->textEdited(row.labelField()->text());
    EXPECT_EQ(model.targets()[1].label, "Raposa");
    row.labelField()->setText("   ");
    emit row.labelField()->textEdited(row.labelField()->text());
    // The model keeps the last good name while the field is blank, so clearing it to type another
    // never stores an empty label.
    EXPECT_EQ(model.targets()[1].label, "Raposa") << "an empty name is not written";

    uninstall(chrome);
    EXPECT_EQ(TargetRow::subtitle(model.targets()[0], context().model<ProfileCache>()),
              "Google Chrome não está instalado");
    model.addTarget(firefox, "Profile 1");
    EXPECT_EQ(TargetRow::subtitle(model.targets()[2], context().model<ProfileCache>()),
              "Firefox · perfil \"Profile 1\"");

    // The rule starts on targets()[0]; picking index 1 must move it to targets()[1], so the
    // picker's order has to match the model's.
    model.addRule(
        {QUuid::createUuid(), LinkRule::Kind::urlContains, "git", std::nullopt, model.targets()[0].id, true});
    RuleRow rule(model.rules()[0], model);
    rule.valueField()->setText(" github ");
    emit rule.valueField()->textEdited(rule.valueField()->text());
    EXPECT_EQ(model.rules()[0].value, "github");
    rule.targetPicker()->setCurrentIndex(1);
    emit rule.targetPicker()->activated(1);
    EXPECT_EQ(model.rules()[0].targetID, model.targets()[1].id);
}

TEST_F(BrowserViewsTest, TheAddProfileSheetTakesOnlyAFolderName) {
    QStringList added;
    AddProfileSheet sheet({chrome},
                          [&](const QString& app, const QString& profile) { added << app + "|" + profile; });
    // A browser is preselected, so in the cases below the button depends on the folder name alone.
    EXPECT_EQ(sheet.browserPicker()->currentIndex(), 0) << "the first browser is chosen";
    struct Case {
        const char* typed;
        bool enabled;
    };
    // Blank names and names with a slash are refused. Spaces around a valid name do not disable
    // the button.
    const Case cases[] = {
        {"", false}, {"  \t", false}, {"../../.ssh", false}, {"a/b", false}, {" Profile 2 ", true}};
    for (const Case& c : cases) {
        sheet.folderField()->setText(c.typed);
        EXPECT_EQ(sheet.confirmButton()->isEnabled(), c.enabled) << c.typed;
        // confirm is called even while the button is disabled, so it must check the name itself.
        // Of the five calls only the last may reach the callback, and added ends with a single
        // entry.
        sheet.confirm();
    }
    EXPECT_EQ(added, QStringList({chrome + "| Profile 2 "}))
        << "the folder goes as typed; the model trims it";
}

TEST_F(BrowserViewsTest, TheAddProfileSheetWithoutChromiumBrowsersOnlySaysSo) {
    bool added = false;
    AddProfileSheet sheet({}, [&](const QString&, const QString&) { added = true; });
    QStringList shown;
    for (auto* label : sheet.findChildren<QLabel*>())
        if (label->isVisibleTo(&sheet))
            shown << label->text();
    // The whole list is compared, so a label of the form left visible beside the message would
    // fail the test.
    EXPECT_EQ(shown, QStringList({"Adicionar um perfil",
                                  "Nenhum navegador baseado no Chromium (Chrome, Edge, Brave…) instalado."}));
    EXPECT_FALSE(sheet.folderField()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    sheet.confirm();
    EXPECT_FALSE(added);
}

} // namespace
} // namespace orbel::browser

namespace orbel::browser {
namespace {

// Until the desktop answers, neither the page nor the panel claims either way.
TEST_F(BrowserViewsTest, UntilTheDesktopAnswersThePageSaysItIsChecking) {
    // The desktop already names us as the handler, yet the model must not say so before the queued
    // answer arrives in the drain below.
    setDefault(true);
    tool->refreshIsDefault();
    BrowserSettingsView page(*tool);
    std::vector<std::function<void()>> actions;
    BrowserPanelView panel(*tool,
                           [&](std::function<void()> action) { actions.push_back(std::move(action)); });
    EXPECT_FALSE(tool->model().isDefaultKnown());
    EXPECT_TRUE(texts(&page).contains("Verificando o navegador padrão…"));
    EXPECT_EQ(pageButton(&page, "Tornar padrão…"), nullptr);
    EXPECT_FALSE(texts(&panel).contains("Tornar o Orbel o navegador padrão…"));

    sim.scheduler->drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tool->model().isDefault());
    EXPECT_TRUE(texts(&page).contains("O Orbel é o navegador padrão"));
    EXPECT_FALSE(texts(&page).contains("Verificando o navegador padrão…"));
    EXPECT_EQ(pageButton(&page, "Tornar padrão…"), nullptr);
}

// Rows follow what is installed: a browser that goes or comes back shows so without another change.
TEST_F(BrowserViewsTest, TheRowsFollowApplicationsInstalledAndRemoved) {
    BrowserSettingsView page(*tool);
    // Searches for QLabel where texts searches for KitLabel, so plain labels count as well.
    auto shown = [&page] {
        QStringList result;
        for (auto* label : page.findChildren<QLabel*>())
            if (label->isVisibleTo(&page))
                result << label->text();
        return result;
    };
    // Under always the page has a picker for the fixed target, read below as pickers[1].
    tool->model().setBehavior(NoRuleBehavior::always);
    const auto saved = sim.workspace->catalogue;
    uninstall(chrome);
    // The entry leaves the catalogue too, so its display name is lost and the row falls back to
    // "google-chrome". While the catalogue still has it, the subtitle reads "Google Chrome não
    // está instalado".
    std::erase_if(sim.workspace->catalogue, [&](const auto& app) { return app.path == chrome; });
    sim.workspace->applicationsChanged();
    sim.scheduler->drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown().contains("google-chrome não está instalado")) << shown().join('\n').toStdString();
    EXPECT_FALSE(shown().join('\n').contains(chrome)) << "a missing application shows its name, not its path";
    const auto pickers = page.findChildren<SettingsPickerRow*>();
    ASSERT_EQ(pickers.size(), 2);
    EXPECT_EQ(pickers[1]->picker()->count(), 1) << "only Firefox can be the fixed target now";

    // Back again; "Procurar instalados" shows it as installed even though it adds nothing.
    sim.workspace->catalogue = saved;
    ASSERT_TRUE(sim.fileSystem->writeAtomically(chrome, "[Desktop Entry]\n").ok);
    // Neither applicationsChanged nor a drain comes before the next checks: the click alone has to
    // refresh the rows and the picker.
    pageButton(&page, "Procurar instalados")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tool->model().targets().size(), 2u);
    EXPECT_TRUE(shown().contains("Google Chrome"));
    EXPECT_FALSE(shown().contains("google-chrome não está instalado"));
    EXPECT_EQ(page.findChildren<SettingsPickerRow*>()[1]->picker()->count(), 2);
}

// The add-profile sheet belongs to the settings window alone: a prompt opened meanwhile takes keys.
TEST_F(BrowserViewsTest, ThePromptTakesKeysWhileASheetOrADialogIsOpen) {
    tool->start();
    BrowserSettingsView page(*tool);
    page.show();
    pageButton(&page, "Adicionar perfil…")->click();
    ASSERT_NE(page.profileSheet(), nullptr) << "the button returns at once, the sheet open";
    EXPECT_TRUE(page.profileSheet()->isVisible());
    QDialog other;
    // The first round has just the sheet open; the second adds an application-modal dialog, which
    // would normally keep input from other windows.
    const std::function<void()> opens[] = {[] {},
                                           [&other] {
                                               other.setWindowModality(Qt::ApplicationModal);
                                               other.show();
                                           }};
    int round = 0;
    for (const auto& open : opens) {
        SCOPED_TRACE(round);
        open();
        tool->model().setBehavior(NoRuleBehavior::askAll);
        context().urlRouting().receive(QUrl(QString("https://example.org/%1").arg(round)));
        sim.scheduler->drain();
        QWidget* prompt = nullptr;
        // The prompt is told apart from the page and the sheet by its floating level and by being
        // visible, so a prompt closed in the first round is not taken for the second one.
        for (const auto& window : sim.ownWindows->windows())
            if (window.level == platform::WindowLevel::floating && window.visible)
                prompt = window.widget;
        ASSERT_NE(prompt, nullptr);
        ASSERT_NE(prompt->windowHandle(), nullptr);
        // The key goes to the native window, not to the widget, so it takes the path on which Qt
        // blocks windows behind a modal one. Key 2 picks the second target, Firefox.
        QTest::keyClick(prompt->windowHandle(), Qt::Key_2, Qt::NoModifier);
        sim.scheduler->drain();
        ASSERT_EQ(sim.workspace->opens.size(), std::size_t(round + 1)) << "the key reached the prompt";
        EXPECT_EQ(sim.workspace->opens.back().appPath, firefox);
        ++round;
    }
}

TEST_F(BrowserViewsTest, AddAppMakesThePickedApplicationATarget) {
    const QString chromium = install("chromium.desktop", "chromium", "Chromium");
    BrowserSettingsView page(*tool);
    pageButton(&page, "Adicionar app…")->click();
    pick(page, "chromi");
    ASSERT_EQ(tool->model().targets().size(), 3u);
    EXPECT_EQ(tool->model().targets()[2].appPath, chromium);
    EXPECT_EQ(tool->model().targets()[2].profile, std::nullopt);
    EXPECT_EQ(page.picker(), nullptr) << "the picker goes once answered";

    pageButton(&page, "Adicionar app…")->click();
    pick(page, "chromi");
    EXPECT_EQ(tool->model().targets().size(), 3u) << "the same application is not added twice";

    pageButton(&page, "Adicionar app…")->click();
    // Dismissing the picker must clear it just as a choice does, and leave the three targets as
    // they were.
    page.picker()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.picker(), nullptr);
    EXPECT_EQ(tool->model().targets().size(), 3u);
}

TEST_F(BrowserViewsTest, RuleByAppSendsThePickedApplicationsLinksToTheFirstUsableTarget) {
    install("org.gnome.Terminal.desktop", "org.gnome.Terminal", "Terminal");
    BrowserSettingsView page(*tool);
    // Chrome goes after the page was built, so the target has to be worked out when the rule is
    // made, not when the page is.
    uninstall(chrome);
    pageButton(&page, "Regra por app…")->click();
    pick(page, "termi");
    ASSERT_EQ(tool->model().rules().size(), 1u);
    // A copy, because rule.id is still needed when the rule itself is removed from the model
    // below.
    const LinkRule rule = tool->model().rules().front();
    EXPECT_EQ(rule.kind, LinkRule::Kind::sourceApp);
    EXPECT_EQ(rule.value, "org.gnome.Terminal");
    EXPECT_EQ(rule.valueLabel, "Terminal");
    EXPECT_EQ(rule.targetID, tool->model().targets()[1].id) << "Chrome is no longer installed";
    EXPECT_TRUE(rule.enabled);

    page.addRuleForApp(home() + "/elsewhere/unknown.desktop");
    EXPECT_EQ(tool->model().rules().size(), 1u) << "an application with no identity makes no rule";

    uninstall(firefox);
    // The earlier rule must go, or the final check for an empty list could not tell whether a new
    // one was added.
    tool->model().removeRule(rule.id);
    BrowserSettingsView empty(*tool);
    EXPECT_FALSE(pageButton(&empty, "Regra por app…")->isEnabled());
    // Called directly because the disabled button cannot be clicked. The application has an
    // identity, so the lack of a usable target is the one reason left to refuse.
    empty.addRuleForApp(home() + "/applications/org.gnome.Terminal.desktop");
    EXPECT_TRUE(tool->model().rules().empty()) << "no usable target, no rule";
}

} // namespace
} // namespace orbel::browser
