/*
 * Drives the new-file tool from its entry points: direct calls, requests from the file manager's
 * extension, the global shortcut and the menus. Whichever way a request arrives, it ends in a
 * template copied into a real folder under the simulated home, followed by a use count, a new list
 * for the extension and a reveal or an open. Copies finish asynchronously, so a test drains the
 * scheduler before it looks at the result. Most tests call start() first, since only a started
 * tool listens to the extension and holds the shortcut.
 */
#include "NewFileFixture.h"

#include "NewFileKit/FinderMenuBridge.h"
#include "NewFileKit/NewFileSettings.h"
#include "NewFileKit/NewFileSettingsView.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsLabel.h"
#include "Platform/Preferences.h"

#include <QApplication>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>

#include <limits>

namespace orbel::newfile::test {
namespace {

using Name = FinderMenuBridge::Name;

class NewFileToolTest : public NewFileFixture {
protected:
    // The template lists posted to the extension, oldest first.
    QStringList publishedLists() const {
        QStringList lists;
        for (const auto& [name, object] : sim.distributedNotifications->posted) {
            if (name == Name::templates)
                lists << object.value_or("<none>");
        }
        return lists;
    }
    // Reads the ids in list order. Text that is not a JSON array gives an empty result, the same
    // as an empty list.
    static QStringList idsIn(const QString& list) {
        QStringList ids;
        for (const QJsonValue& entry : QJsonDocument::fromJson(list.toUtf8()).array())
            ids << entry.toObject()["id"].toString();
        return ids;
    }
    // Delivers the text as it is, so a test can send malformed requests too.
    void requestCreate(const QString& payload) {
        sim.distributedNotifications->deliver(Name::create, payload);
    }
    // Builds the well-formed request: one object with exactly two string members.
    static QString createPayload(const QString& templateId, const QString& folder) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"template", templateId}, {"folder", folder}})
                                     .toJson(QJsonDocument::Compact));
    }
};

TEST_F(NewFileToolTest, UseCountsPutTheMostUsedTemplatesFirstAndTiesStayInDisplayOrder) {
    tool->start();
    const QString docs = folder("Docs");
    for (int i = 0; i < 3; ++i)
        tool->create(templateNamed("PHP.php"), docs);
    tool->create(templateNamed("JSON.json"), docs);
    // Uses are counted once the copies are done, so the order is settled only after this.
    sim.scheduler->drain();
    QStringList order;
    for (const FileTemplate& file : tool->orderedTemplates())
        order << file.id();
    // PHP has three uses and JSON one. CSS and CSV have none and keep their display order behind
    // them.
    EXPECT_EQ(order.mid(0, 4), QStringList({"PHP.php", "JSON.json", "CSS.css", "CSV.csv"}));
    EXPECT_EQ(tool->settings().defaults()->dictionary("useCounts")->value("PHP.php").toLongLong(), 3);
    // The extension hears the new order after each creation.
    EXPECT_EQ(idsIn(publishedLists().last()).first(), "PHP.php");
}

TEST_F(NewFileToolTest, WithoutAFolderTheFileGoesWhereTheFileManagerIsElseToTheDesktop) {
    tool->start();
    const QString shown = folder("Projetos");
    sim.fileManager->frontFolderAnswer = shown;
    tool->create(templateNamed("Markdown.md"), std::nullopt);
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(shown + "/sem título.md"));

    // With no answer from the file manager the desktop is next. The simulated home has no Desktop
    // folder yet, so the file lands in the home folder itself.
    sim.fileManager->frontFolderAnswer = std::nullopt;
    tool->create(templateNamed("Markdown.md"), std::nullopt);
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(home() + "/sem título.md")) << "no desktop folder: the home folder";
    const QString desktop = folder("Desktop");
    tool->create(templateNamed("Markdown.md"), std::nullopt);
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(desktop + "/sem título.md"));
    // The file manager is asked again for each creation, because the front folder may have changed
    // since the last one.
    EXPECT_EQ(sim.fileManager->frontFolderQuestions, 3);
}

TEST_F(NewFileToolTest, ANewItemIsRevealedOrOpenedAsTheSettingsSay) {
    tool->start();
    const QString docs = folder("Docs");
    tool->create(templateNamed("Texto.txt"), docs);
    sim.scheduler->drain();
    ASSERT_EQ(sim.fileManager->reveals.size(), 1u);
    EXPECT_EQ(sim.fileManager->reveals.back(), QStringList(docs + "/sem título.txt"));

    tool->settings().setOpenAfterCreate(true);
    tool->create(templateNamed("Texto.txt"), docs);
    sim.scheduler->drain();
    // The first file already holds the plain name, so this one gets " 2" and nothing is
    // overwritten.
    EXPECT_EQ(sim.fileManager->opened, QStringList(docs + "/sem título 2.txt"));

    // A folder is always revealed, never opened.
    QDir(templatesFolder()).mkpath("Projeto");
    // The store learns of a template added on disk by rescanning; without this the lookup below
    // would not find "Projeto".
    tool->store().reload();
    tool->create(templateNamed("Projeto"), docs);
    sim.scheduler->drain();
    EXPECT_EQ(sim.fileManager->reveals.back(), QStringList(docs + "/Projeto"));
    EXPECT_EQ(sim.fileManager->opened.size(), 1);
}

TEST_F(NewFileToolTest, AFailedCopyShowsOneAlertNamingTheFolderAndCountsNothing) {
    tool->start();
    const FileTemplate text = templateNamed("Texto.txt");
    // The simulated failure is tied to the template's source path and applies to its next copy
    // only.
    sim.fileSystem->failNextCopy(text.path);
    const QString docs = folder("Docs");
    // Counted after start, which publishes a list of its own, so growth could come only from the
    // failed creation.
    const int published = publishedLists().size();
    tool->create(text, docs);
    sim.scheduler->drain();
    ASSERT_EQ(sim.dialogs->alerts.size(), 1u);
    EXPECT_EQ(sim.dialogs->alerts[0].message, "Não foi possível criar o arquivo");
    EXPECT_TRUE(sim.dialogs->alerts[0].detail.startsWith(docs + "\n\n"));
    EXPECT_EQ(tool->settings().useCount("Texto.txt"), 0);
    EXPECT_EQ(publishedLists().size(), published);
}

TEST_F(NewFileToolTest, TheShortcutFollowsTheSettingAndARefusalIsShown) {
    tool->start();
    // Nothing is stored yet, so the default shortcut is the one in force.
    EXPECT_TRUE(context().hotKeys().isInForce(NewFileTool::kHotKeyId));
    ASSERT_EQ(sim.hotKeys->grabs().size(), 1u);
    EXPECT_EQ(sim.hotKeys->grabs()[0].keyCode, 45);
    EXPECT_EQ(sim.hotKeys->grabs()[0].modifiers,
              platform::ModifierFlag::control | platform::ModifierFlag::option);

    const KeyCombo taken(46, platform::ModifierFlag::control | platform::ModifierFlag::option);
    // Marks the combination as held by another program, so the attempt to register it is refused.
    sim.hotKeys->ownedElsewhere.insert({taken.keyCode, taken.modifierFlags()});
    tool->settings().setHotKey(taken);
    EXPECT_TRUE(tool->settings().hotKeyFailed());
    // The former shortcut is released even though its replacement was refused; the tool does not
    // fall back to the old one.
    EXPECT_TRUE(sim.hotKeys->grabs().empty());

    tool->settings().setHotKey(std::nullopt);
    EXPECT_FALSE(tool->settings().hotKeyFailed());
    // Having no shortcut is stored as the word "none". Removing the key instead would bring the
    // default back at the next load.
    EXPECT_EQ(tool->settings().defaults()->string("hotKey"), "none");

    tool->stop();
    tool->settings().setHotKey(NewFileSettings::kDefaultHotKey);
    EXPECT_TRUE(sim.hotKeys->grabs().empty()) << "a stopped tool registers nothing";
}

TEST_F(NewFileToolTest, StoredSettingsOfTheWrongKindReadAsTheirDefaults) {
    auto suite = context().defaults("newfile");
    suite->set("useCounts", QVariantMap{{"Texto.txt", "muitos"}});
    suite->set("renameAfterCreate", QString("sim"));
    suite->set("hotKey", QVariantMap{{"keyCode", "N"}});
    NewFileSettings settings(context());
    // The single entry holds text where a number belongs, so it is dropped and the map ends up
    // empty.
    EXPECT_TRUE(settings.useCounts().empty());
    EXPECT_TRUE(settings.renameAfterCreate());
    EXPECT_FALSE(settings.openAfterCreate());
    // An unreadable shortcut gives no shortcut at all, not kDefaultHotKey.
    EXPECT_FALSE(settings.hotKey().has_value());
}

TEST_F(NewFileToolTest, StoppingPublishesAnEmptyListAndStartingPublishesItAgain) {
    tool->start();
    EXPECT_EQ(idsIn(publishedLists().last()).size(), 9);
    tool->stop();
    // An empty array replaces the last list, so the extension is not left offering templates that
    // a stopped tool would no longer create.
    EXPECT_EQ(publishedLists().last(), "[]");
    EXPECT_FALSE(sim.distributedNotifications->isObserved(Name::create));
    tool->start();
    EXPECT_EQ(idsIn(publishedLists().last()).size(), 9);
}

TEST_F(NewFileToolTest, TheExtensionsCreateRequestMakesTheFileAndIsAnsweredTwice) {
    tool->start();
    const QString docs = folder("Docs");
    const int before = publishedLists().size();
    requestCreate(createPayload("Markdown.md", docs));
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(docs + "/sem título.md"));
    // A creation publishes the new order by itself, and an accepted request is answered with a
    // list as well, so the count rises by two.
    EXPECT_EQ(publishedLists().size(), before + 2);
}

TEST_F(NewFileToolTest, MalformedOrUnsafeCreateRequestsDoNothing) {
    tool->start();
    const QString docs = folder("Docs");
    write(home() + "/arquivo", "x");
    // In order: a folder that is a number, an extra member that is not a string, an array at the
    // top level, a missing folder, text that is not JSON, a folder that is a file, one that does
    // not exist, a relative path, an id that climbs out of the templates folder, and an id no
    // template has.
    const QStringList refused{
        R"({"template":"Markdown.md","folder":3})",
        R"({"template":"Markdown.md","folder":")" + docs + R"(","extra":1})",
        R"(["Markdown.md"])",
        R"({"template":"Markdown.md"})",
        "não é json",
        createPayload("Markdown.md", home() + "/arquivo"),
        createPayload("Markdown.md", home() + "/nao-existe"),
        createPayload("Markdown.md", "Docs"),
        createPayload("../Markdown.md", docs),
        createPayload("Sumiu.md", docs),
    };
    const int before = publishedLists().size();
    for (const QString& payload : refused)
        requestCreate(payload);
    // A notification without any object must be refused like the others.
    sim.distributedNotifications->deliver(Name::create, std::nullopt);
    sim.scheduler->drain();
    // The folder must stay empty after the drain, since a copy started by mistake would show up
    // only then.
    EXPECT_TRUE(QDir(docs).isEmpty());
    EXPECT_EQ(publishedLists().size(), before) << "a refused request gets no answer";

    // An extra string member does no harm.
    requestCreate(R"({"template":"Markdown.md","folder":")" + docs + R"(","extra":"x"})");
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(docs + "/sem título.md"));
}

TEST_F(NewFileToolTest, AFloodOfListRequestsRescansTheFolderAtMostOncePerInterval) {
    tool->start();
    const int before = publishedLists().size();
    // Start has just published, so these fall within the minimum interval. They merge into one
    // pending list, sent when the interval ends, instead of fifty scans of the folder.
    for (int i = 0; i < 50; ++i)
        sim.distributedNotifications->deliver(Name::request, std::nullopt);
    EXPECT_EQ(publishedLists().size(), before) << "the start's own list is fresh";
    sim.scheduler->advance(std::chrono::duration<double>(FinderMenuBridge::kMinimumPublishInterval));
    EXPECT_EQ(publishedLists().size(), before + 1);
    // By now the interval since the last list has passed, so a single request is answered at once
    // without a further wait.
    sim.scheduler->advance(std::chrono::seconds(5));
    sim.distributedNotifications->deliver(Name::request, std::nullopt);
    EXPECT_EQ(publishedLists().size(), before + 2);
}

TEST_F(NewFileToolTest, TheListNamesFilesWithoutTheirLastExtensionAndFoldersWhole) {
    // The paths need not exist, because whether an entry is a folder comes from its flag. Both
    // "Notas" files show the same name and are told apart by their ids.
    const QString list = FinderMenuBridge::encodeTemplates(
        {{"/m/Notas.txt", false}, {"/m/Notas.md", false}, {"/m/Site.antigo", true}, {"/m/Makefile", false}});
    // The comparison is exact, including the order of the members: QJsonObject writes its keys
    // sorted. The folder reports "antigo" as its extension yet keeps its whole name.
    EXPECT_EQ(list, R"([{"ext":"txt","folder":false,"id":"Notas.txt","name":"Notas"},)"
                    R"({"ext":"md","folder":false,"id":"Notas.md","name":"Notas"},)"
                    R"({"ext":"antigo","folder":true,"id":"Site.antigo","name":"Site.antigo"},)"
                    R"({"ext":"","folder":false,"id":"Makefile","name":"Makefile"}])");
}

TEST_F(NewFileToolTest, TheFileManagerMenuIsSwitchedOnOnceAndTheUsersChoiceThenStands) {
    sim.fileManager->extensionAvailable = false;
    tool->start();
    EXPECT_EQ(sim.fileManager->extensionSwitches, 0);
    // The offer is recorded only when it could be made; otherwise an extension installed later
    // would never be switched on.
    EXPECT_FALSE(tool->settings().defaults()->boolValue("finderMenuOffered"));
    tool->stop();

    sim.fileManager->extensionAvailable = true;
    tool->start();
    EXPECT_TRUE(sim.fileManager->extensionEnabled);
    EXPECT_TRUE(tool->settings().defaults()->boolValue("finderMenuOffered"));
    // Stands for the user switching the menu off. The next start finds the offer recorded and
    // leaves that choice alone.
    sim.fileManager->setMenuExtensionEnabled(false);
    tool->stop();
    tool->start();
    EXPECT_FALSE(sim.fileManager->extensionEnabled);
}

TEST_F(NewFileToolTest, TheStatusMenuListsTheTemplatesThenTheFolder) {
    tool->start();
    QMenu menu;
    tool->appendMenuItems(&menu);
    // The tool adds a single entry to the shared menu and keeps its own items in the submenu.
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* submenu = menu.actions()[0]->menu();
    ASSERT_NE(submenu, nullptr);
    const QList<QAction*> items = submenu->actions();
    // Nine templates, a separator at index 9 and the templates folder at index 10.
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items[0]->text(), "CSS");
    EXPECT_TRUE(items[9]->isSeparator());
    items[10]->trigger();
    EXPECT_EQ(sim.fileManager->opened, QStringList(templatesFolder()));
}

TEST_F(NewFileToolTest, TheFactoryShellScriptRunsWithTheShellEveryLinuxHas) {
    tool->start();
    const QString script = templatesFolder() + "/Shell script.sh";
    QProcess run;
    // The script is started by its own path, not handed to a shell, so it needs the executable
    // permission and a first line naming an interpreter the system has.
    run.start(script, {});
    ASSERT_TRUE(run.waitForFinished(30000)) << run.errorString().toStdString();
    // A crash and a non-zero exit are different failures, so both are checked.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

// The shortcut's menu names the folder its items create in, whole, and only one is open.
TEST_F(NewFileToolTest, TheShortcutMenuNamesItsFolderAndOnlyOneOpens) {
    tool->start();
    // The name has a subfolder, spaces and an accent, all of which the header must show unchanged.
    const QString docs = folder("Projetos/Relatórios de 2026");
    sim.fileManager->frontFolderAnswer = docs;
    const KeyCombo combo = NewFileSettings::kDefaultHotKey;
    // Quick presses while the file manager is still being asked for its folder.
    sim.fileManager->holdFrontFolderAnswers = true;
    for (int press = 0; press < 3; ++press)
        sim.hotKeys->press(combo.keyCode, combo.modifierFlags());
    sim.scheduler->drain();
    // The three presses share one question. Without that, each answer would open a menu of its
    // own.
    EXPECT_EQ(sim.fileManager->frontFolderQuestions, 1);
    sim.fileManager->answerFrontFolderQuestions();
    sim.fileManager->holdFrontFolderAnswers = false;
    // And presses while the menu is open.
    sim.hotKeys->press(combo.keyCode, combo.modifierFlags());
    sim.scheduler->drain();
    int shown = 0;
    // Counts the visible menus among the application's top-level windows, so a second one is
    // noticed even if the tool no longer points to it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += qobject_cast<QMenu*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    QMenu* menu = tool->templateMenu();
    ASSERT_NE(menu, nullptr);
    const QString header = menu->actions().first()->text();
    EXPECT_EQ(header, "Novo arquivo em “~/Projetos/Relatórios de 2026”");
    // The menu must be at least as wide as its header text, or the folder would be cut off on
    // screen.
    EXPECT_GE(menu->width(), QFontMetrics(menu->font()).horizontalAdvance(header));
    // Index 0 is the header, so index 1 is the first template, CSS.
    menu->actions()[1]->trigger();
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(docs + "/sem título.css"));
    menu->close();
    QApplication::processEvents();
    // A delayed deletion is not carried out by processEvents here, so it is flushed explicitly.
    // That clears away any closed menu waiting to be deleted before the shortcut is pressed again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // No file-manager window: the header names the folder the file goes to, not the file manager.
    sim.fileManager->frontFolderAnswer = std::nullopt;
    sim.hotKeys->press(combo.keyCode, combo.modifierFlags());
    sim.scheduler->drain();
    ASSERT_NE(tool->templateMenu(), nullptr);
    // This home has no Desktop folder, so the destination is the home folder, shown as "~".
    EXPECT_EQ(tool->templateMenu()->actions().first()->text(), "Novo arquivo em “~”");
    tool->templateMenu()->close();

    // A very long folder is cut in its middle: the header stays bounded and keeps the folder's name.
    const QString deep = QString("/srv/") + QString("muito/").repeated(200) + "fim";
    // The path has 5 + 6 × 200 + 3 = 1'208 characters, yet the header must stay below 200
    // including its fixed words.
    const QString cut = NewFileTool::menuHeader(deep, QFont());
    EXPECT_TRUE(cut.endsWith("fim”"));
    EXPECT_TRUE(cut.contains("…"));
    EXPECT_LT(cut.size(), 200);
}

TEST_F(NewFileToolTest, UseCountsAreClampedWhenReadAndStopAtTheTop) {
    auto suite = context().defaults("newfile");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    suite->set("useCounts", QVariantMap{{"Texto.txt", QVariant::fromValue<qint64>(top)},
                                        {"CSS.css", QVariant::fromValue<qint64>(-5)}});
    NewFileSettings settings(context());
    // A negative count reads as 0, so the first use below gives 1 and not -4.
    EXPECT_EQ(settings.useCount("CSS.css"), 0);
    // The count is already the largest qint64. Adding one would overflow, so it stays at the top
    // both in memory and in the stored map.
    settings.noteUsed("Texto.txt");
    EXPECT_EQ(settings.useCount("Texto.txt"), top);
    EXPECT_EQ(suite->dictionary("useCounts")->value("Texto.txt").toLongLong(), top);
    settings.noteUsed("CSS.css");
    EXPECT_EQ(settings.useCount("CSS.css"), 1);
}

TEST_F(NewFileToolTest, ADamagedShortcutIsSetAsideAndSaidSo) {
    auto suite = context().defaults("newfile");
    // Only the key code is wrong, yet the shortcut is rejected as a whole.
    const QVariantMap damaged{{"keyCode", "N"}, {"modifiers", QVariant::fromValue<qint64>(786432)}};
    suite->set("hotKey", damaged);
    // The tool has existed since SetUp, but its settings are asked for only after the damaged
    // value is stored, and the checks below depend on that order.
    NewFileSettings& settings = tool->settings();
    EXPECT_FALSE(settings.hotKey().has_value());
    EXPECT_TRUE(settings.hotKeySetAside());
    // The damaged value is kept unchanged under another key, so the user's data is not lost when a
    // new shortcut is stored.
    EXPECT_EQ(suite->object("unreadableHotKey"), QVariant(damaged));
    EXPECT_TRUE(sim.log->contains("atalho ilegível guardado em \"unreadableHotKey\""));
    NewFileSettingsView page(*tool, context().hotKeys());
    EXPECT_EQ(page.shortcutLabel()->detailLabel()->text(), NewFileSettingsView::kShortcutSetAside);

    // A shortcut chosen on purpose ("none" included) is no damage.
    settings.setHotKey(std::nullopt);
    EXPECT_FALSE(settings.hotKeySetAside());
    // The same page object shows the ordinary hint again, so its label follows the settings
    // without being rebuilt.
    EXPECT_EQ(page.shortcutLabel()->detailLabel()->text(), NewFileSettingsView::kShortcutHint);
    // A new settings object reads the stored "none" as a deliberate choice and does not report the
    // old damage again.
    NewFileSettings again(context());
    EXPECT_FALSE(again.hotKeySetAside());
}

} // namespace
} // namespace orbel::newfile::test
