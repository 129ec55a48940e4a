/*
 * Connects the file manager's menu to the tool through distributed notifications. Outward,
 * publish() rescans the template folder and posts the list as JSON; it runs at start, on request
 * and after a creation. Inward, a create message is decoded and checked step by step, then handed
 * to the tool, and a refusal is logged with its reason. start() and stop() frame this: publish()
 * does nothing unless m_listening is set.
 */
#include "FinderMenuBridge.h"

#include "NewFileTool.h"
#include "TemplateStore.h"

#include "Platform/DistributedNotifications.h"
#include "Platform/FileManager.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbel::newfile {

namespace {

void refused(const QString& why) {
    platform::service<platform::Log>().info("Novo Arquivo",
                                            "pedido do gerenciador de arquivos recusado: " + why);
}

platform::DistributedNotifications& notices() {
    return platform::service<platform::DistributedNotifications>();
}

} // namespace

FinderMenuBridge::FinderMenuBridge(NewFileTool& tool) : m_tool(tool) {}

void FinderMenuBridge::start() {
    if (m_listening)
        return;
    // Set before publish() below, which would return at once without it.
    m_listening = true;
    m_observers.push_back(notices().observe(Name::request, [this](const auto&) { requested(); }));
    m_observers.push_back(notices().observe(
        Name::create, [this](const std::optional<QString>& object) { createRequested(object); }));
    m_observers.push_back(notices().observe(Name::openTemplates, [this](const auto&) { openRequested(); }));
    publish();
}

void FinderMenuBridge::stop() {
    if (!m_listening)
        return;
    m_listening = false;
    m_observers.clear();
    // Drops a postponed answer, so it cannot follow the empty list posted next.
    m_deferredPublish.release();
    // An empty list takes the place of the last one posted, so receivers have no templates left to
    // offer.
    notices().post(Name::templates, QString("[]"));
}

void FinderMenuBridge::publish() {
    if (!m_listening)
        return;
    // Each publish restarts the interval, whichever path led to it.
    m_lastPublish = platform::service<platform::Scheduler>().uptime();
    m_tool.store().reload();
    notices().post(Name::templates, encodeTemplates(m_tool.orderedTemplates()));
}

void FinderMenuBridge::requested() {
    // Each request rescans the folder; a process flooding requests gets one answer per interval.
    auto& scheduler = platform::service<platform::Scheduler>();
    const double since = scheduler.uptime() - m_lastPublish;
    if (since >= kMinimumPublishInterval) {
        publish();
        return;
    }
    // One pending answer serves all requests that arrive while it waits. If the interval were 2 s,
    // a request 0.5 s after the last publish would be answered 1.5 s later.
    if (!m_deferredPublish.isActive())
        m_deferredPublish = scheduler.after(platform::Duration(kMinimumPublishInterval - since), [this] {
            // Gives up the used handle first, so a later request can schedule again.
            m_deferredPublish.release();
            publish();
        });
}

QString FinderMenuBridge::encodeTemplates(const std::vector<FileTemplate>& templates) {
    QJsonArray list;
    for (const FileTemplate& file : templates) {
        // "id" is the full file name that a create request sends back as "template"; "name" is
        // only for display.
        list.append(QJsonObject{{"id", file.id()},
                                {"name", file.displayName()},
                                {"ext", file.fileExtension()},
                                {"folder", file.isFolder}});
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<FinderMenuBridge::CreateRequest> FinderMenuBridge::decodeCreateRequest(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A single member that is not a string refuses the whole request, even one that is not used
    // here. Further string members are ignored.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it->isString())
            return std::nullopt;
    }
    if (!object.contains("template") || !object.contains("folder"))
        return std::nullopt;
    return CreateRequest{object["template"].toString(), object["folder"].toString()};
}

void FinderMenuBridge::createRequested(const std::optional<QString>& object) {
    // While the tool is not running the request is dropped without a log entry.
    if (!m_tool.isRunning())
        return;
    const auto request = object ? decodeCreateRequest(*object) : std::nullopt;
    if (!request) {
        refused("o pedido não é um objeto JSON de textos com \"template\" e \"folder\"");
        return;
    }
    // Only an existing folder given by its full path, taken in its normal form: "/a/b/.." is "/a"
    // even when b is a link, so the file lands where the path reads. The template is found by its
    // name in our own folder, so a name with a path in it matches nothing.
    if (!request->folder.startsWith('/')) {
        refused(QString("\"%1\" não é um caminho completo").arg(platform::Log::quoted(request->folder)));
        return;
    }
    // Cleaning comes before the check, so the path tested is the very one passed to create().
    const QString folder = QDir::cleanPath(request->folder);
    auto& files = platform::service<platform::FileSystem>();
    if (!files.isDirectory(folder)) {
        refused(QString("\"%1\" não é uma pasta").arg(platform::Log::quoted(folder)));
        return;
    }
    // Picks up templates added or removed since the last publish before the name is looked up.
    m_tool.store().reload();
    const auto& templates = m_tool.store().templates();
    // The same accented name can be stored composed or decomposed, "ç" as one character or as "c"
    // plus a mark. Bringing both sides to form C makes them match.
    const QString wanted = request->templateId.normalized(QString::NormalizationForm_C);
    const auto match = std::find_if(templates.begin(), templates.end(), [&](const FileTemplate& file) {
        return file.id().normalized(QString::NormalizationForm_C) == wanted;
    });
    if (match == templates.end()) {
        const QString named = m_tool.store().folder() + "/" + request->templateId;
        // This only chooses the message: an item that exists but is of no usable kind gets its own
        // reason. A name with a slash, or "..", is not looked up on disk.
        const bool unusable = !request->templateId.contains('/') && request->templateId != ".." &&
                              files.itemKind(named) == platform::FileSystem::ItemKind::other;
        refused(unusable ? QString("o modelo \"%1\" não é um arquivo nem uma pasta (nem um atalho para um)")
                               .arg(platform::Log::quoted(request->templateId))
                         : QString("não há o modelo \"%1\"").arg(platform::Log::quoted(request->templateId)));
        return;
    }
    // Has to come before publish(), which reloads the store that match was found in.
    m_tool.create(*match, folder);
    // Goes out without the interval check, and requests that follow closely are put off from this
    // moment.
    publish();
}

void FinderMenuBridge::openRequested() {
    // Opens the folder whether or not the tool is running, unlike a create request.
    platform::service<platform::FileManager>().open(m_tool.store().folder());
}

} // namespace orbel::newfile
