/*
 * Drives the shortcut recorder and the clipboard settings page through their widgets, against
 * simulated platform services. A table first fixes which keys the recorder accepts, refuses or
 * treats as cancelling. The page tests then build a page over the fixture's settings and store,
 * click or press keys, and read the outcome back from the settings, the store or the simulated
 * preferences. Simulated key presses are judged after the scheduler has been drained, and pages
 * are built after the settings and the application catalogue they should show are in place.
 */
#include "PanelFixture.h"

#include "clipboard-history/ClipboardSettingsPage.h"
#include "clipboard-history/HotKeyRecorder.h"
#include "clipboard-history/InstalledApps.h"

#include "OrbelCore/ApplicationIcon.h"
#include "OrbelCore/ApplicationPicker.h"
#include "OrbelCore/IconView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/ToolBadge.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace orbel::ambrix {
namespace {

namespace Flag = platform::ModifierFlag;
using Kind = RecorderDecision::Kind;

// Escape cancels with or without Command. A letter is refused bare and with Shift alone, while F5
// needs no modifier at all.
TEST(HotKeyRecorderTest, AcceptsAndRefusesKeys) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        platform::ModifierFlags modifiers;
        RecorderDecision expected;
    };
    // An accepted combination keeps only the modifier bits that matter: control and option
    // together give 0xC0000, Caps Lock vanishes from a set that otherwise gives 0x120000, and
    // 0x100108 loses its low 0x108 to become 0x100000. Without this, the same shortcut could be
    // stored under several values.
    const std::vector<Case> cases{
        {"Escape", 53, 0, {.kind = Kind::cancel}},
        {"Command-Escape", 53, Flag::command, {.kind = Kind::cancel}},
        {"Shift-A", 0, Flag::shift, {.kind = Kind::refuse}},
        {"A", 0, 0, {.kind = Kind::refuse}},
        {"F5 alone", 96, 0, {.kind = Kind::accept, .combo = KeyCombo(96, 0)}},
        {"Control-Option-Space",
         49,
         Flag::control | Flag::option,
         {.kind = Kind::accept, .combo = KeyCombo(49, 0xC0000)}},
        {"Caps Lock dropped",
         9,
         Flag::capsLock | Flag::shift | Flag::command,
         {.kind = Kind::accept, .combo = KeyCombo(9, 0x120000)}},
        {"device bits dropped", 9, 0x100108, {.kind = Kind::accept, .combo = KeyCombo(9, 0x100000)}},
    };
    for (const Case& c : cases) {
        const RecorderDecision decision = recorderDecision(c.keyCode, c.modifiers);
        EXPECT_EQ(decision.kind, c.expected.kind) << c.name;
        // A combination is compared only for accepted keys; the cancel and refuse rows leave
        // theirs at its default.
        if (c.expected.kind == Kind::accept) {
            EXPECT_EQ(decision.combo, c.expected.combo) << c.name;
        }
    }
}

class ClipboardSettingsPageTest : public test::PanelFixture {
protected:
    static inline const QString kDomain = QStringLiteral("br.com.tavrin.orbel.ambrix");

    // The page holds a callback that captures the fixture and counts its calls in releases, which
    // stands for letting go of the registered shortcut.
    std::unique_ptr<ClipboardSettingsPage> makePage(bool welcome = false) {
        return std::make_unique<ClipboardSettingsPage>(*settings, *store, welcome, [this] { ++releases; });
    }
    // Puts an application in the workspace's catalogue; returns its path.
    QString install(const QString& identity, const QString& name) {
        // The identity "com.example.vault" gives "/sim/applications/com.example.vault.desktop".
        // Tests also use this path as the key under which they register an icon.
        const QString path = "/sim/applications/" + identity + ".desktop";
        sim.workspace->catalogue.push_back({path, identity, name, {}});
        return path;
    }
    static QPushButton* addAppButton(const ClipboardSettingsPage& page) {
        // The button is found by its visible text, so a changed label fails here with a recorded
        // failure and a null result.
        for (QPushButton* button : page.findChildren<QPushButton*>()) {
            if (button->text() == "Adicionar app…")
                return button;
        }
        ADD_FAILURE() << "no button to add an application";
        return nullptr;
    }
    int releases = 0;
};

// Follows one recorder through a refused key, an accepted one, a reset and a cancelled recording,
// so each step starts from the state the previous one left.
TEST_F(ClipboardSettingsPageTest, RecordingReleasesTheShortcutAndRegistersItAgain) {
    int registrations = 0;
    settings->onHotKeyChange = [&] { ++registrations; };
    auto page = makePage();
    HotKeyRecorder* recorder = page->recorder();
    EXPECT_EQ(recorder->recordButton()->text(), "Super+Shift+V");
    EXPECT_TRUE(recorder->resetButton()->isHidden());
    recorder->recordButton()->click();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(recorder->recordButton()->text(), HotKeyRecorder::kRecordingText);

    // Shift with key 0 is the refused "Shift-A" of the table: the recorder beeps once and goes on
    // recording instead of ending.
    sim.inputMonitors->pressKey(0, Flag::shift);
    sim.scheduler->drain();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(sim.sound->beeps, 1);

    // Key 49 with control and option is accepted, which ends the recording and stores 0xC0000 as
    // the modifiers.
    sim.inputMonitors->pressKey(49, Flag::control | Flag::option);
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(settings->hotKey(), KeyCombo(49, 0xC0000));
    EXPECT_EQ(registrations, 2); // the old one on stopping, then the new one
    EXPECT_FALSE(recorder->resetButton()->isHidden());
    // Neither the refused nor the accepted key was passed on to the application while recording.
    EXPECT_TRUE(sim.inputMonitors->keysReachingApp.empty());

    recorder->resetButton()->click();
    EXPECT_EQ(settings->hotKey(), AppSettings::kDefaultHotKey);

    // Recording is started directly this time. Escape, key 53, ends it and leaves the stored
    // shortcut as it was.
    recorder->start();
    sim.inputMonitors->pressKey(53);
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(settings->hotKey(), AppSettings::kDefaultHotKey);
}

// The page is built once, before anything is added, so the label and buttons have to follow the
// store by themselves.
TEST_F(ClipboardSettingsPageTest, DataSectionCountsAndClears) {
    auto page = makePage();
    EXPECT_EQ(page->countLabel()->text(), "0");
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_FALSE(page->wipeButton()->isEnabled());
    add(ClipKind::text, "pinned", true);
    // The total comes first and the pinned count in brackets. With nothing but a pinned entry
    // there is nothing for the clear button to remove, yet the wipe button has work to do.
    EXPECT_EQ(page->countLabel()->text(), "1 (1 fixados)");
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_TRUE(page->wipeButton()->isEnabled());
    add(ClipKind::text, "loose");
    // Of the two entries only the loose one goes, which leaves the pinned one for the wipe below.
    page->clearButton()->click();
    EXPECT_EQ(store->items().size(), 1);
    // Replacing the confirmation function answers the question without a dialog; a false answer
    // must leave the entry in place.
    page->confirmWipe = [] { return false; };
    page->wipeButton()->click();
    EXPECT_EQ(store->items().size(), 1);
    page->confirmWipe = [] { return true; };
    page->wipeButton()->click();
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(ClipboardSettingsPageTest, WarningFollowsTheRegistration) {
    auto page = makePage();
    EXPECT_TRUE(page->shortcutWarning()->isHidden());
    settings->setHotKeyRegistered(false);
    EXPECT_FALSE(page->shortcutWarning()->isHidden());
    settings->setHotKeyRegistered(true);
    EXPECT_TRUE(page->shortcutWarning()->isHidden());
}

TEST_F(ClipboardSettingsPageTest, IgnoredAppsAreChosenFromTheInstalledOnesAndRemoved) {
    install("com.example.vault", "Cofre");
    install("org.example.notes", "Notas");
    // An identifier that is not in the catalogue is listed beforehand, so the test can see that a
    // chosen one is appended and not put in front.
    settings->setIgnoredBundleIDs({"com.example.other"});
    auto page = makePage();

    // Chosen twice, once when already listed: listed once, at the end, and stored.
    for (int round = 0; round < 2; ++round) {
        addAppButton(*page)->click();
        ASSERT_NE(page->picker(), nullptr);
        // The lower-case filter has to match "Cofre" and leave out "Notas", since choose() then
        // takes the entry without any further selection.
        page->picker()->filterField()->setText("cofre");
        page->picker()->choose();
        // No event loop runs in the test, so deferred deletions are delivered by hand before the
        // picker is expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page->picker(), nullptr) << "the list goes once answered";
    }
    const QStringList expected{"com.example.other", "com.example.vault"};
    EXPECT_EQ(settings->ignoredBundleIDs(), expected);
    EXPECT_EQ(sim.preferences->storedDomain(kDomain).value("ignoredBundleIDs").toStringList(), expected);
    EXPECT_EQ(page->privacySection()->rowCount(), 4) << "the switch, two applications, the button";

    addAppButton(*page)->click();
    page->picker()->reject();
    EXPECT_EQ(settings->ignoredBundleIDs(), expected) << "cancelling changes nothing";

    // Removing takes the identifier out wherever it occurs.
    settings->setIgnoredBundleIDs({"com.example.vault", "com.example.other", "com.example.vault"});
    // The repeated identifier gets a row each time it occurs: the switch, three applications and
    // the button make five.
    EXPECT_EQ(page->privacySection()->rowCount(), 5);
    // Row 0 is the switch, so row 1 is the first application. Its remove button takes out both
    // occurrences of the vault, and the rows fall from five to three.
    page->privacySection()->row(1)->findChild<QToolButton*>()->click();
    EXPECT_EQ(settings->ignoredBundleIDs(), QStringList{"com.example.other"});
    EXPECT_EQ(page->privacySection()->rowCount(), 3);
}

// Covers the three sources of a name: the installed application, the page's own knowledge of a
// well-known identifier, and, failing both, the identifier itself.
TEST_F(ClipboardSettingsPageTest, AnIgnoredAppShowsItsIconOrADimmedBadgeWithTheBestNameKnown) {
    const QString vault = install("com.example.vault", "Cofre");
    QPixmap red(16, 16);
    red.fill(Qt::red);
    // Icons are looked up by the path of the desktop entry, not by the identity.
    sim.workspace->icons[vault] = QIcon(red);
    settings->setIgnoredBundleIDs({"com.example.vault", "org.keepassxc.KeePassXC", "com.example.gone"});
    auto page = makePage();

    struct Case {
        int row;
        QString name;
        bool installed;
    };
    const Case cases[] = {
        {1, "Cofre", true},
        {2, "KeePassXC", false},
        {3, "com.example.gone", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QWidget* row = page->privacySection()->row(c.row);
        ASSERT_NE(row->findChild<KitLabel*>(), nullptr);
        EXPECT_EQ(row->findChild<KitLabel*>()->text(), c.name);
        EXPECT_EQ(row->findChild<IconView*>() != nullptr, c.installed);
        const ToolBadge* badge = row->findChild<ToolBadge*>();
        // A row has either an icon or a badge, never both; the assertion also guards the badge
        // checks that follow.
        ASSERT_EQ(badge != nullptr, !c.installed);
        if (badge) {
            EXPECT_EQ(badge->symbol(), "app");
            const auto* dimmed = qobject_cast<QGraphicsOpacityEffect*>(badge->graphicsEffect());
            ASSERT_NE(dimmed, nullptr);
            EXPECT_DOUBLE_EQ(dimmed->opacity(), 0.6);
        }
        EXPECT_EQ(row->findChild<QToolButton*>()->toolTip(), "Remover da lista");
    }
}

// The ignored list is left unset here, so the rows come from the default list.
TEST_F(ClipboardSettingsPageTest, TheDefaultListNamesEachLinuxPasswordManagerOnceAndFindsItsDesktopEntry) {
    struct Manager {
        QString desktopFile; // as its package installs it
        QString name;
    };
    const Manager managers[] = {
        {"org.keepassxc.KeePassXC.desktop", "KeePassXC"},
        {"bitwarden.desktop", "Bitwarden"},
        {"1password.desktop", "1Password"},
        {"org.gnome.seahorse.Application.desktop", "Senhas e chaves"},
        {"org.kde.kwalletmanager5.desktop", "KWallet"},
    };
    // The loop skips the switch in the first row and the button in the last. With five managers
    // there are seven rows, and rows 1 to 5 are read.
    const auto rowNames = [](const ClipboardSettingsPage& page) {
        QStringList names;
        for (int row = 1; row + 1 < page.privacySection()->rowCount(); ++row)
            names << page.privacySection()->row(row)->findChild<KitLabel*>()->text();
        return names;
    };
    QStringList expected;
    for (const Manager& manager : managers)
        expected << manager.name;
    EXPECT_EQ(rowNames(*makePage()), expected) << "none installed: the well-known names";

    QPixmap red(16, 16);
    red.fill(Qt::red);
    for (const Manager& manager : managers) {
        // Chopping the suffix turns "bitwarden.desktop" into the identity "bitwarden", and
        // install() puts the suffix back in the path. An icon therefore appears only if the
        // default list holds exactly that identity.
        const QString path = install(manager.desktopFile.chopped(int(strlen(".desktop"))), manager.name);
        sim.workspace->icons[path] = QIcon(red);
    }
    // A new page is built once the catalogue is filled. The names must stay the same five, so an
    // installed manager does not add a second row.
    const auto page = makePage();
    EXPECT_EQ(rowNames(*page), expected);
    for (int row = 1; row + 1 < page->privacySection()->rowCount(); ++row)
        EXPECT_NE(page->privacySection()->row(row)->findChild<IconView*>(), nullptr) << "row " << row;
}

TEST_F(ClipboardSettingsPageTest, TheWelcomeShowsOnlyWhenAskedWithTheApplicationsIcon) {
    EXPECT_EQ(makePage(false)->findChild<ApplicationIcon*>(), nullptr);
    const auto page = makePage(true);
    const auto* icon = page->findChild<ApplicationIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(60, 60));
}

// The text is built from the settings alone, without a page, and names the shortcut they currently
// hold.
TEST_F(ClipboardSettingsPageTest, WelcomeShowsTheShortcutInBold) {
    EXPECT_EQ(ClipboardSettingsPage::welcomeText(*settings),
              "Tudo o que você copiar fica guardado. Pressione <b>Super+Shift+V</b> em qualquer app para "
              "abrir o histórico e "
              "colar um item antigo.");
}

} // namespace
} // namespace orbel::ambrix
