// Every stored text a tool shows, ten megabytes long: each tool's settings, the clipboard history,
// the link router's state, the capture records and the template names. Every view still builds and
// paints, and no label, button, tip, title or menu item is handed more than a few bounded texts.
#include "TavrinOrbel/ToolCatalog.h"
#include "tests/support/SimTest.h"

#include "AwakeKit/AutoApp.h"
#include "BrowserKit/BrowserState.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/ToolModule.h"
#include "Platform/TextBounds.h"
#include "VistrelKit/Editor/CaptureRecord.h"
#include "clipboard-history/HistoryIndex.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

namespace orbel {
namespace {

constexpr qsizetype kHuge = 10 * 1024 * 1024;
// A shown text may join a few bounded texts with words of its own; ten megabytes is far beyond.
constexpr qsizetype kMostShown = 4 * platform::kShownTextLimit;

QString huge(QChar filler = u'n') {
    return QString(kHuge, filler);
}

class ShownTextBoundsTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.workspace->systemBrowserPath = "/usr/share/applications/firefox-esr.desktop";
        // The keep-awake tool's application is running, so its status line names it.
        sim.workspace->running.push_back({.identity = "firefox-esr.desktop",
                                          .pid = 4242,
                                          .name = "Firefox",
                                          .appPath = "/usr/share/applications/firefox-esr.desktop",
                                          .regular = true});
    }

    void preload(const QString& toolId, const QVariantMap& values) {
        sim.preferences->preload(Orbel::defaultsDomain(toolId), values);
    }

    // Texts longer than the bound, each with where it was found.
    void collect(const QString& where, const QString& text) {
        if (text.size() > kMostShown)
            m_overlong << QString("%1 (%2 caracteres)").arg(where).arg(text.size());
    }
    void collectMenu(const QString& where, const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            collect(where + " menu item", action->text());
            collect(where + " menu tip", action->toolTip());
            if (action->menu())
                collectMenu(where, *action->menu());
        }
    }
    void collectWidgets(const QString& where, QWidget& root) {
        QList<QWidget*> widgets = root.findChildren<QWidget*>();
        widgets.prepend(&root);
        for (QWidget* widget : widgets) {
            const QString at = where + " " + widget->metaObject()->className();
            collect(at + " tip", widget->toolTip());
            collect(at + " title", widget->windowTitle());
            collect(at + " accessible name", widget->accessibleName());
            if (auto* kit = qobject_cast<KitLabel*>(widget)) {
                // The shared label keeps what it is given (a card's address, say) but lays out
                // no more than the bound.
                collect(at + " laid-out text", kit->laidOutText());
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                collect(at + " text", label->text());
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                collect(at + " text", button->text());
            } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
                collect(at + " text", field->text());
            } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    collect(at + " item", combo->itemText(i));
            } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
                for (int i = 0; i < list->count(); ++i)
                    collect(at + " item", list->item(i)->text());
            }
            for (QAction* action : widget->actions())
                collect(at + " action", action->text());
        }
    }
    // Builds the view at a panel's size and paints it, which lays every text out.
    void buildAndCollect(const QString& where, QWidget* view) {
        ASSERT_NE(view, nullptr) << where.toStdString();
        std::unique_ptr<QWidget> owned(view);
        owned->resize(360, 720);
        owned->ensurePolished();
        [[maybe_unused]] const QSize hint = owned->sizeHint();
        EXPECT_FALSE(owned->grab().isNull()) << where.toStdString();
        collectWidgets(where, *owned);
    }

    QStringList m_overlong;
};

TEST_F(ShownTextBoundsTest, EveryToolBuildsItsViewsWithEveryStoredTextTenMegabytesLong) {
    const QString firefox = "/usr/share/applications/firefox-esr.desktop";

    // The application's own suite.
    sim.preferences->preload("br.com.tavrin.orbel", {{"dockIcon", huge()},
                                                     {"browser.fallbackBrowserPath", huge()},
                                                     {"panel.collapsed", QVariantList{huge()}},
                                                     {"panel.hidden", QVariantList{huge()}},
                                                     {"hasLaunched", true}});
    // Keep-awake: a running application's name, and an id no application has.
    preload("awake",
            {{"autoApps", awake::encodeAutoApps({{"firefox-esr.desktop", huge()}, {huge(), "Outro"}})},
             {"activateOnLaunch", false}});
    // Link router: labels, a path, rule texts, recent links and their sources.
    {
        const QUuid firefoxTarget = QUuid::createUuid();
        browser::BrowserState state;
        state.targets = {{firefoxTarget, firefox, std::nullopt, huge()},
                         {QUuid::createUuid(), huge(u'/'), std::nullopt, "Outro"}};
        state.rules = {{QUuid::createUuid(), browser::LinkRule::Kind::urlContains, huge(), std::nullopt,
                        firefoxTarget, true},
                       {QUuid::createUuid(), browser::LinkRule::Kind::sourceApp, "org.example.App", huge(),
                        firefoxTarget, true}};
        state.recent = {{QUuid::createUuid(), QUrl("https://example.org/" + huge(u'a')), firefoxTarget,
                         sim.scheduler->now(), huge()},
                        {QUuid::createUuid(), QUrl("https://example.org/a"), firefoxTarget,
                         sim.scheduler->now(), huge()}};
        preload("browser", {{"state", state.encoded()}});
    }
    // Clipboard: an ignored application, and the history's names, paths and texts.
    preload("ambrix", {{"ignoredBundleIDs", QVariantList{huge()}}, {"hasCompletedOnboarding", true}});
    {
        QList<ambrix::ClipItem> items;
        for (const ambrix::ClipKind kind :
             {ambrix::ClipKind::text, ambrix::ClipKind::link, ambrix::ClipKind::file}) {
            ambrix::ClipItem item;
            item.id = QUuid::createUuid();
            item.kind = kind;
            item.createdAt = item.lastUsedAt = sim.scheduler->now();
            if (kind == ambrix::ClipKind::file)
                item.filePaths = QStringList{huge(u'/'), "/tmp/" + QString(255, u'f')};
            else
                item.text = huge(kind == ambrix::ClipKind::link ? u'l' : u't');
            item.sourceBundleID = huge();
            item.sourceAppName = huge();
            item.contentHash = QString(64, u'0');
            items << item;
        }
        const QString folder = Orbel::dataDirectory("Ambrix");
        ASSERT_TRUE(sim.fileSystem->makeDirectories(folder + "/Items"));
        ASSERT_TRUE(
            sim.fileSystem->writeAtomically(folder + "/history.json", ambrix::HistoryIndex::encode(items))
                .ok);
    }
    // Screenshots: the save folder, a shelved file, and a capture's source and annotation.
    preload("vistrel", {{"saveFolderPath", huge(u'/')}, {"shelfFiles", QVariantList{huge(u'/')}}});
    {
        vistrel::CaptureRecord record;
        record.id = QUuid::createUuid();
        record.createdAt = sim.scheduler->now();
        record.sourceName = huge();
        vistrel::Annotation text;
        text.kind = vistrel::AnnotationKind::text;
        text.end = QPointF(40, 20);
        text.text = huge();
        record.document.annotations.append(text);
        const QString folder =
            Orbel::dataDirectory("Vistrel") + "/Varal/" + record.id.toString(QUuid::WithoutBraces);
        ASSERT_TRUE(sim.fileSystem->makeDirectories(folder));
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(folder + "/original.png"));
        const auto bytes = record.encode();
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(
            sim.fileSystem->writeAtomically(folder + "/" + vistrel::CaptureRecord::kFileName, *bytes).ok);
    }
    // The rest: paths, ids and names each tool keeps as text.
    preload("halvex", {{"selectedVolumePath", huge(u'/')}});
    preload("newfile", {{"useCounts", QVariantMap{{huge(), 3}}}});
    {
        // The longest name a template file can have.
        const QString folder = Orbel::dataDirectory("Modelos");
        ASSERT_TRUE(sim.fileSystem->writeAtomically(folder + "/" + QString(250, u'm') + ".txt", "x").ok);
    }
    preload("colorpicker", {{"recent", QVariantList{huge()}}, {"format", huge()}});
    preload("windows", {{"dragModifiers", huge()}});

    std::vector<std::shared_ptr<ToolModule>> tools = makeTools(context());
    ASSERT_EQ(tools.size(), 10u);
    for (const auto& tool : tools) {
        const QString id = tool->info().id;
        SCOPED_TRACE(id.toStdString());
        tool->start();
        sim.scheduler->drain();
        // Past the slowest poll, so automatic states (the keep-awake tool's) are decided.
        sim.scheduler->advance(std::chrono::seconds(20));
        sim.scheduler->drain();

        QMenu menu;
        tool->appendMenuItems(&menu);
        collectMenu(id, menu);
        buildAndCollect(id + " panel", tool->makeMenuPanel([](std::function<void()>) {}));
        buildAndCollect(id + " settings", tool->makeSettingsView());
        for (const auto& item : sim.statusItems->items())
            collect(id + " status item tip", item->toolTip);
    }
    EXPECT_TRUE(m_overlong.isEmpty()) << m_overlong.join('\n').toStdString();

    for (const auto& tool : tools)
        tool->stop();
    sim.scheduler->drain();
}

} // namespace
} // namespace orbel
