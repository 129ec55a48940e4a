#include "TemplateStore.h"

#include "FactoryTemplates.h"

#include "OrbelCore/SymbolIcons.h"
#include "Platform/FileSystem.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QMimeDatabase>

namespace orbel::newfile {

namespace {

constexpr char kSeededKey[] = "seeded";
constexpr char kUntitled[] = "sem título";
constexpr int kScriptMode = 0755;

platform::FileSystem& files() {
    return platform::service<platform::FileSystem>();
}

} // namespace

TemplateStore::TemplateStore(std::shared_ptr<platform::PreferenceSuite> defaults, QString folder)
    : m_defaults(std::move(defaults)), m_folder(std::move(folder)) {
    files().makeDirectories(m_folder);
}

TemplateStore::~TemplateStore() {
    stopCopies();
}

void TemplateStore::stopCopies() {
    m_stopCopies->store(true);
    m_stopCopies = std::make_shared<std::atomic<bool>>(false);
}

void TemplateStore::reload() {
    if (!m_defaults->boolValue(kSeededKey)) {
        // Set first: the restore's own reload then only lists.
        m_defaults->set(kSeededKey, true);
        restoreFactory();
        return;
    }
    std::vector<FileTemplate> listed;
    for (const QString& name : files().list(m_folder).value_or(QStringList())) {
        if (name.startsWith('.'))
            continue;
        const QString path = m_folder + "/" + name;
        // A fifo, socket or device has no content to copy (opening a fifo waits for a writer), and
        // a dangling link has none either.
        const auto kind = files().itemKind(path);
        if (kind == platform::FileSystem::ItemKind::file || kind == platform::FileSystem::ItemKind::folder)
            listed.push_back({path, kind == platform::FileSystem::ItemKind::folder});
    }
    std::stable_sort(listed.begin(), listed.end(), [](const FileTemplate& a, const FileTemplate& b) {
        return displayOrderLess(a.displayName(), b.displayName());
    });
    if (listed == m_templates)
        return;
    m_templates = std::move(listed);
    emit templatesChanged();
}

QString TemplateStore::candidateName(const FileTemplate& file, int n) {
    const QString base = file.isFolder ? file.id() : QString(kUntitled);
    QString name = n == 1 ? base : QString("%1 %2").arg(base).arg(n);
    if (!file.isFolder && !file.fileExtension().isEmpty())
        name += "." + file.fileExtension();
    return name;
}

void TemplateStore::instantiate(const FileTemplate& file, const QString& destination,
                                std::function<void(Made)> done) {
    auto& scheduler = platform::service<platform::Scheduler>();
    auto made = std::make_shared<Made>();
    // The copy reads and writes whole trees the user controls: never on the main thread. The name
    // is taken there too, atomically with making the item, so two copies never share one.
    scheduler.background(
        [made, file, destination, date = scheduler.now(), &fileSystem = files(), stop = m_stopCopies] {
            const auto copied = fileSystem.copyIntoNewItem(
                file.path, destination, [&file](int n) { return candidateName(file, n); }, date, *stop);
            *made = {copied.result, copied.path};
        },
        [made, done = std::move(done)] { done(*made); });
}

void TemplateStore::restoreFactory() {
    for (const FactoryTemplate& factory : factoryTemplates()) {
        const QString target = m_folder + "/" + factory.fileName;
        // Whatever stands there, a dangling link too, is the user's.
        if (files().itemKind(target) != platform::FileSystem::ItemKind::none)
            continue;
        files().writeAtomically(target, factory.content);
        if (target.endsWith(".sh"))
            files().setPermissions(target, kScriptMode);
    }
    reload();
}

QIcon TemplateStore::icon(const FileTemplate& file) {
    const auto cached = m_icons.find(file.id());
    if (cached != m_icons.end())
        return cached->second;
    QIcon made;
    if (file.isFolder) {
        made = QIcon::fromTheme("folder", SymbolIcons::icon("folder"));
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file.path, QMimeDatabase::MatchExtension);
        made = QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), SymbolIcons::icon("doc")));
    }
    m_icons.emplace(file.id(), made);
    return made;
}

} // namespace orbel::newfile
