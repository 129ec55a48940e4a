/*
 * Runs the new-file tool: it ties the shortcut, menus, panel and file-manager bridge to one path
 * that creates files. Every way in ends in create(), which finds a folder if none was given, has
 * the store copy the template, and leaves counting, publishing and opening or revealing to
 * finishCreate(). Folder lookups and copies report back through callbacks, so these hold the
 * shared m_alive flag and check it before touching the tool. start() and stop() bracket the
 * shortcut and the bridge, with m_running as the guard.
 */
#include "NewFileTool.h"

#include "FinderMenuBridge.h"
#include "NewFileInfo.h"
#include "NewFilePanelView.h"
#include "NewFileSettings.h"
#include "NewFileSettingsView.h"
#include "TemplateStore.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/SymbolIcons.h"
#include "Platform/Application.h"
#include "Platform/Dialogs.h"
#include "Platform/FileManager.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"

#include <QFontMetrics>
#include <QMenu>

#include <cerrno>

namespace orbel::newfile {

namespace {

constexpr char kLogCategory[] = "Novo Arquivo";
constexpr int kMenuIconSide = 16;
constexpr char kFinderMenuOfferedKey[] = "finderMenuOffered";
// The widest the folder path may be drawn in the menu header before it is elided.
constexpr int kMenuHeaderFolderWidth = 420;
// The section's own padding on both sides.
constexpr int kMenuHeaderMargin = 48;

QIcon menuIcon(const QIcon& icon) {
    return QIcon(icon.pixmap(kMenuIconSide, kMenuIconSide));
}

} // namespace

NewFileTool::NewFileTool(AppContext& context)
    : m_context(context), m_hotKeys(context.hotKeys()),
      m_finderMenu(std::make_unique<FinderMenuBridge>(*this)) {}

// The flag falls first, so a callback that still holds it does nothing from here on. stop() then
// runs while the store and the bridge still exist.
NewFileTool::~NewFileTool() {
    *m_alive = false;
    stop();
    // The settings belong to the context and may outlive the tool, so the hook that captures this
    // is taken off.
    if (m_settings)
        m_settings->onHotKeyChange = nullptr;
}

ToolInfo NewFileTool::info() const {
    return toolInfo();
}

NewFileSettings& NewFileTool::settings() {
    if (!m_settings)
        m_settings = &m_context.model<NewFileSettings>();
    return *m_settings;
}

// Made on first use, because it needs the settings' suite, which settings() itself fetches only
// when asked.
TemplateStore& NewFileTool::store() {
    if (!m_store)
        m_store =
            std::make_unique<TemplateStore>(settings().defaults(), Orbel::dataDirectory(kTemplatesFolder));
    return *m_store;
}

void NewFileTool::start() {
    if (m_running)
        return;
    // Set before applyHotKey(), which returns at once while the tool is not running.
    m_running = true;
    store().reload();
    offerFinderMenuOnce();
    m_finderMenu->start();
    settings().onHotKeyChange = [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto held = alive.lock(); held && *held)
            applyHotKey();
    };
    // The hook above covers only later changes; this registers the shortcut already stored.
    applyHotKey();
    // A shortcut recorded on any page switches every key back on: show whether ours was refused.
    m_resumed =
        m_hotKeys.observeResume([this] { settings().setHotKeyFailed(m_hotKeys.isRefused(kHotKeyId)); });
}

void NewFileTool::offerFinderMenuOnce() {
    // Switched on for the user once; a later choice to switch it off is never overridden.
    auto& fileManager = platform::service<platform::FileManager>();
    const auto& defaults = settings().defaults();
    if (!fileManager.menuExtensionAvailable() || defaults->boolValue(kFinderMenuOfferedKey))
        return;
    // Marked before the attempt, so a failed one is logged and not repeated at the next start.
    // Where the extension is unavailable the mark is not set, and the offer remains open for a
    // later start.
    defaults->set(kFinderMenuOfferedKey, true);
    if (const platform::Result enabled = fileManager.setMenuExtensionEnabled(true); !enabled)
        platform::service<platform::Log>().error(kLogCategory, enabled.message);
}

void NewFileTool::stop() {
    if (!m_running)
        return;
    // Goes first: from here applyHotKey() registers nothing, and a folder lookup still under way
    // opens no menu.
    m_running = false;
    m_resumed = {};
    m_hotKeys.unregister(kHotKeyId);
    m_finderMenu->stop();
    // A quit must not wait for a large template, nor leave half of it behind.
    if (m_store)
        m_store->stopCopies();
}

void NewFileTool::applyHotKey() {
    if (!m_running)
        return;
    // Also called with no combo when the user has none. The result goes to the settings, which
    // signal only when the refused state really changes.
    const bool accepted = m_hotKeys.registerKey(kHotKeyId, settings().hotKey(), [this, alive = m_alive] {
        if (*alive)
            showTemplateMenu(std::nullopt);
    });
    settings().setHotKeyFailed(!accepted);
}

// Sorts a copy, so the store keeps its own order. Templates A, B and C with counts 2, 5 and 2 come
// out as B, A, C.
std::vector<FileTemplate> NewFileTool::orderedTemplates() {
    std::vector<FileTemplate> ordered = store().templates();
    NewFileSettings& counts = settings();
    // The store's order is the display order already, so a stable sort keeps it between equals.
    std::stable_sort(ordered.begin(), ordered.end(), [&counts](const FileTemplate& a, const FileTemplate& b) {
        return counts.useCount(a.id()) > counts.useCount(b.id());
    });
    return ordered;
}

// An empty desktop path, or one that is not a directory, gives the home folder.
QString NewFileTool::fallbackFolder() const {
    auto& files = platform::service<platform::FileSystem>();
    const QString desktop = files.desktopDirectory();
    return !desktop.isEmpty() && files.isDirectory(desktop) ? desktop : files.homeDirectory();
}

// The callback runs only if the tool still exists when the answer comes, which is why callers may
// capture a plain this. No answer, or a path that is not a directory, becomes fallbackFolder().
void NewFileTool::resolveFolder(std::function<void(const QString& folder)> then) {
    platform::service<platform::FileManager>().frontFolder(
        [this, alive = m_alive, then = std::move(then)](std::optional<QString> folder) {
            if (!*alive)
                return;
            then(folder && platform::service<platform::FileSystem>().isDirectory(*folder) ? *folder
                                                                                          : fallbackFolder());
        });
}

// A folder passed in is used as it is; the check and the fallback apply only to one that is looked
// up.
void NewFileTool::create(const FileTemplate& file, const std::optional<QString>& folder) {
    if (folder) {
        createAt(file, *folder);
        return;
    }
    resolveFolder([this, file](const QString& resolved) { createAt(file, resolved); });
}

void NewFileTool::createAt(const FileTemplate& file, const QString& folder) {
    // Copied off the main thread; the tool may be gone when the copy is done.
    store().instantiate(file, folder, [this, alive = m_alive, file, folder](const TemplateStore::Made& made) {
        if (*alive)
            finishCreate(file, folder, made);
    });
}

void NewFileTool::finishCreate(const FileTemplate& file, const QString& folder,
                               const TemplateStore::Made& made) {
    if (!made.result) {
        // Stopped with the tool: nothing to tell.
        if (made.result.code == ECANCELED)
            return;
        platform::service<platform::Log>().error(kLogCategory, made.result.message);
        platform::service<platform::Application>().activateSelf();
        platform::service<platform::Dialogs>().alert("Não foi possível criar o arquivo",
                                                     folder + "\n\n" + made.result.message);
        return;
    }
    // Counted before publish(), since the list goes out in the order of use and would otherwise
    // lack this creation. Failed copies return above and count nothing.
    settings().noteUsed(file.id());
    m_finderMenu->publish();
    auto& fileManager = platform::service<platform::FileManager>();
    // A new folder is revealed even when opening is switched on.
    if (settings().openAfterCreate() && !file.isFolder)
        fileManager.open(made.path);
    else
        fileManager.revealAndSelect({made.path});
}

// Each item keeps its own copy of the template and folder, so a later reload does not alter what
// it creates. With nullopt the folder is looked up at the click. The alive check covers a menu
// that outlasts the tool.
void NewFileTool::addTemplateItems(QMenu* menu, const std::optional<QString>& folder) {
    for (const FileTemplate& file : orderedTemplates()) {
        auto* item = new ActionMenuItem(
            file.displayName(), std::nullopt, "", 0,
            [this, alive = m_alive, file, folder] {
                if (*alive)
                    create(file, folder);
            },
            menu);
        item->setIcon(menuIcon(store().icon(file)));
        menu->addAction(item);
    }
    menu->addSeparator();
    menu->addAction(new ActionMenuItem(
        "Abrir a pasta de modelos", QString("folder"), "", 0,
        [this, alive = m_alive] {
            if (*alive)
                platform::service<platform::FileManager>().open(store().folder());
        },
        menu));
}

QString NewFileTool::menuHeader(const QString& folder, const QFont& font) {
    // A deep folder is cut in the middle, so both its start and its own name stay readable.
    const QString shown =
        QFontMetrics(font).elidedText(Orbel::displayPath(folder), Qt::ElideMiddle, kMenuHeaderFolderWidth);
    return QString("Novo arquivo em “%1”").arg(shown);
}

void NewFileTool::showTemplateMenu(const std::optional<QString>& folder) {
    // One menu at a time: presses while it is being made or shown add none.
    if (m_templateMenuPending || m_templateMenu)
        return;
    store().reload();
    if (folder) {
        popUpTemplateMenu(*folder);
        return;
    }
    // The lookup may answer later; until then this flag, and afterwards m_templateMenu, turns away
    // further presses.
    m_templateMenuPending = true;
    resolveFolder([this](const QString& resolved) {
        // Cleared before the check below, so a lookup that ends after stop() does not block the
        // menu once the tool runs again.
        m_templateMenuPending = false;
        if (m_running && !m_templateMenu)
            popUpTemplateMenu(resolved);
    });
}

void NewFileTool::popUpTemplateMenu(const QString& folder) {
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_templateMenu = menu;
    const QString header = menuHeader(folder, menu->font());
    menu->addSection(header);
    // Styles size a menu by its items, not its section titles: the header would be cut.
    const QFont headerFont = menu->font();
    // A header 300 wide gives a menu at least 348 wide.
    menu->setMinimumWidth(QFontMetrics(headerFont).horizontalAdvance(header) + kMenuHeaderMargin);
    // The folder the header names is the one the items create in.
    addTemplateItems(menu, folder);
    platform::service<platform::Application>().activateSelf();
    const QPointF pointer = platform::service<platform::Screens>().pointerLocation();
    menu->popup(platform::service<platform::Screens>().toQt(pointer));
}

void NewFileTool::appendMenuItems(QMenu* menu) {
    auto* submenu = new QMenu("Novo arquivo", menu);
    submenu->setIcon(SymbolIcons::icon(info().symbol));
    // No folder is fixed here, so each click creates in whatever folder is in front at that
    // moment. The submenu has the menu as its parent because addMenu() does not take ownership.
    addTemplateItems(submenu, std::nullopt);
    menu->addMenu(submenu);
}

QWidget* NewFileTool::makeMenuPanel(PanelDismiss dismiss) {
    // Reloaded before the view is made, since its constructor already reads the list.
    store().reload();
    return new NewFilePanelView(*this, std::move(dismiss));
}

QWidget* NewFileTool::makeSettingsView() {
    return new NewFileSettingsView(*this, m_context.hotKeys());
}

} // namespace orbel::newfile
