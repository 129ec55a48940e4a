/*
 * Shows items in the desktop's file manager over D-Bus, opens paths with a launcher program, finds
 * the front window's folder and installs a menu extension. A reveal runs from revealAndSelect
 * through showItems to shown, and on to recheck if another reveal was held meanwhile; m_revealing
 * carries that state for each folder. Both recheck and frontFolder get the window list from
 * askWindows. Answers come asynchronously, so callbacks that use members first test the shared
 * m_alive flag, which the destructor clears.
 */
#include "LinuxFileManager.h"

#include "../Shared/DiskFileSystem.h"
#include "X11Atoms.h"
#include "X11Connection.h"
#include "XcbReply.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace orbel::platform::linuxbackend {

LinuxFileManager::LinuxFileManager(std::shared_ptr<Log> log, Options options)
    : m_log(std::move(log)), m_options(std::move(options)) {}

void LinuxFileManager::revealAndSelect(const QStringList& paths) {
    QStringList absolute;
    for (const QString& path : paths) {
        // Relative paths are resolved against the current directory, and cleaning turns /a/b/../c
        // into /a/c, so that equal folders give equal keys in m_revealing.
        if (!path.isEmpty())
            absolute << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    if (absolute.isEmpty())
        return;
    if (!m_options.bus.isConnected()) {
        openParentFolders(absolute);
        return;
    }
    // The first item's folder stands for the whole request: /home/u/a.txt gives the key /home/u,
    // even if later items lie elsewhere.
    const QString folder = QFileInfo(absolute.first()).path();
    const auto revealing = m_revealing.find(folder);
    if (revealing != m_revealing.end()) {
        // Its window is on the way: only the latest item waits for it.
        revealing->second = HeldReveal{absolute, 0};
        return;
    }
    // An entry without a value means a reveal is under way and none waits behind it. It is set
    // before the call, so that a reveal made before the answer finds it and is held.
    m_revealing[folder] = std::nullopt;
    showItems(folder, absolute);
}

void LinuxFileManager::showItems(const QString& folder, const QStringList& paths) {
    QStringList uris;
    for (const QString& path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // kService serves as both the bus name and the interface name. The empty string added below is
    // the startup id, which ShowItems requires as its second argument.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "ShowItems");
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_options.bus.asyncCall(call, m_options.deadlineMs));
    // The answer may come after this object is gone; the fallback needs only copies.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, alive = m_alive, log = m_log, opener = m_options.opener, paths,
                      folder](QDBusPendingCallWatcher* finished) {
                         // The watcher has no parent and is also the connection's context, so it
                         // outlives this object and must delete itself, later, because it is still
                         // emitting its signal here.
                         finished->deleteLater();
                         const QDBusPendingReply<> reply = *finished;
                         // A timeout is an error too. The fallback then opens the folders, and the
                         // folder's state still moves on through shown(), so a failed call does
                         // not leave its entry stuck.
                         if (reply.isError())
                             openFolders(*log, opener, paths);
                         if (*alive)
                             shown(folder);
                     });
}

void LinuxFileManager::shown(const QString& folder) {
    const auto revealing = m_revealing.find(folder);
    if (revealing == m_revealing.end())
        return;
    // Nothing was held during the call, so the entry goes and the next reveal into this folder
    // starts at once.
    if (!revealing->second) {
        m_revealing.erase(revealing);
        return;
    }
    recheck(folder);
}

// Polls until a window shows the folder, the deadline passes or the file manager stops answering.
// With the defaults, waitedMs grows by 100 for each timer and the held reveal is dropped at 3000,
// after 30 waits; time spent on the D-Bus answers is not counted. A newer reveal replaces the held
// one and starts again from 0.
void LinuxFileManager::recheck(const QString& folder) {
    askWindows([this, alive = m_alive, folder](std::optional<QMap<QString, QStringList>> windows) {
        if (!*alive)
            return;
        // Looked up again rather than captured, because the map can change between the question
        // and its answer.
        const auto revealing = m_revealing.find(folder);
        if (revealing == m_revealing.end() || !revealing->second)
            return;
        const QString location = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
        bool open = false;
        for (const QStringList& locations : windows.value_or(QMap<QString, QStringList>())) {
            // Compared as URLs rather than as text, since the file manager writes its locations in
            // its own way.
            for (const QString& each : locations)
                open = open || QUrl(each) == QUrl(location);
        }
        HeldReveal& held = *revealing->second;
        if (open) {
            // The window shows the folder now: the latest item is selected in it.
            const QStringList paths = held.paths;
            // Clearing the value destroys `held`, which is why its paths were copied first. The
            // entry itself stays, because another ShowItems call is now under way for the folder.
            revealing->second = std::nullopt;
            showItems(folder, paths);
            return;
        }
        if (!windows || held.waitedMs >= m_options.deadlineMs) {
            // No window came: the items are in the folder the first reveal showed.
            m_revealing.erase(revealing);
            return;
        }
        held.waitedMs += m_options.revealRecheckMs;
        QTimer::singleShot(m_options.revealRecheckMs, [this, alive, folder] {
            if (*alive)
                recheck(folder);
        });
    });
}

void LinuxFileManager::askWindows(std::function<void(std::optional<QMap<QString, QStringList>>)> answer) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
    // The arguments of a property Get: the interface that owns the property, then the property's
    // name.
    call << QString(kService) << QString("OpenWindowsWithLocations");
    auto* watcher = new QDBusPendingCallWatcher(m_options.bus.asyncCall(call, m_options.deadlineMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         if (reply.isError()) {
                             answer(std::nullopt);
                             return;
                         }
                         // a{sas}: each window's object path and the locations its tabs show.
                         QMap<QString, QStringList> windows;
                         // The nested map arrives still marshalled inside the variant, so it is
                         // streamed out into the Qt type.
                         reply.value().variant().value<QDBusArgument>() >> windows;
                         answer(windows);
                     });
}

void LinuxFileManager::open(const QString& path) {
    const QString opener = QStandardPaths::findExecutable(m_options.opener);
    if (opener.isEmpty()) {
        m_log->error(kProductCategory,
                     QString("não há como abrir arquivos (%1 ausente)").arg(m_options.opener));
        return;
    }
    // An absolute path never reads as an option of the opener.
    QProcess::startDetached(opener, {QFileInfo(path).absoluteFilePath()});
}

void LinuxFileManager::frontFolder(std::function<void(std::optional<QString>)> answer) {
    if (!m_options.bus.isConnected()) {
        answer(std::nullopt);
        return;
    }
    askWindows([order = m_options.windowsFrontFirst,
                answer = std::move(answer)](std::optional<QMap<QString, QStringList>> windows) {
        if (!windows || windows->isEmpty()) {
            answer(std::nullopt);
            return;
        }
        // The stacking order is asked for only when there are several windows; a single one needs
        // no order and so no X requests.
        const auto location = frontLocation(*windows, windows->size() == 1 ? QStringList()
                                                      : order              ? order()
                                                                           : x11WindowsFrontFirst());
        const QUrl url(location.value_or(QString()));
        answer(location && url.isLocalFile() ? std::optional(url.toLocalFile()) : std::nullopt);
    });
}

std::optional<QString> LinuxFileManager::frontLocation(const QMap<QString, QStringList>& windows,
                                                       const QStringList& frontFirst) {
    if (windows.size() == 1)
        return windows.first().isEmpty() ? std::nullopt : std::optional(windows.first().first());
    for (const QString& window : frontFirst) {
        const auto it = windows.find(window);
        if (it != windows.end() && !it->isEmpty())
            return it->first();
    }
    return std::nullopt;
}

QStringList LinuxFileManager::x11WindowsFrontFirst() {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return {};
    xcb_connection_t* c = x11->connection();
    // If the server has no such atom, no window can carry the property, and the search ends here.
    const xcb_atom_t objectPath = internAtom(c, "_GTK_WINDOW_OBJECT_PATH", true);
    if (objectPath == XCB_ATOM_NONE)
        return {};
    std::vector<xcb_window_t> windows = x11->clientStacking();
    // The stacking list runs from bottom to top, so it is reversed. The active window is then put
    // first and may occur twice; the contains() test below keeps only its first place.
    std::reverse(windows.begin(), windows.end());
    if (const auto active = x11->activeWindow())
        windows.insert(windows.begin(), *active);
    QStringList paths;
    for (const xcb_window_t window : windows) {
        // The length of 256 counts 32-bit units, so up to 1024 bytes are read. A window that has
        // closed gives a null reply and one without the property gives format 0; both are skipped.
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, objectPath, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
            &std::free);
        if (!reply || reply->format != 8)
            continue;
        const QString path = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                               xcb_get_property_value_length(reply.get()));
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

QString LinuxFileManager::pythonExtensionLoader() {
    const QStringList candidates{"/usr/lib/x86_64-linux-gnu/nautilus/extensions-4/libnautilus-python.so",
                                 "/usr/lib/aarch64-linux-gnu/nautilus/extensions-4/libnautilus-python.so",
                                 "/usr/lib/nautilus/extensions-4/libnautilus-python.so",
                                 "/usr/lib64/nautilus/extensions-4/libnautilus-python.so"};
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

bool LinuxFileManager::menuExtensionAvailable() const {
    return !m_options.extensionLoader.isEmpty() && QFileInfo::exists(m_options.extensionLoader);
}

bool LinuxFileManager::isMenuExtensionEnabled() const {
    // The file's presence is the whole state; no separate setting is kept and the content is not
    // compared.
    return QFileInfo::exists(m_options.extensionFolder + "/" + kExtensionFile);
}

Result LinuxFileManager::setMenuExtensionEnabled(bool enabled) {
    const QString target = m_options.extensionFolder + "/" + kExtensionFile;
    if (!enabled) {
        // Removing an extension that is not there succeeds, so disabling twice is harmless.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return Result::failure(QString("não foi possível apagar %1").arg(target));
        return Result::success();
    }
    // Read from the program's own resources, and opened before the folder is made, so that a
    // failure here leaves no empty folder behind. Enabling again writes the file anew.
    QFile source(":/finder-extension/fendrel.py");
    if (!source.open(QIODevice::ReadOnly))
        return Result::failure("a extensão não está no programa");
    if (!QDir().mkpath(m_options.extensionFolder))
        return Result::failure(QString("não foi possível criar %1").arg(m_options.extensionFolder));
    return writeFileAtomically(target, source.readAll());
}

void LinuxFileManager::openParentFolders(const QStringList& paths) {
    openFolders(*m_log, m_options.opener, paths);
}

// Static, with all it needs passed in, so that the D-Bus callback can use it after the object is
// gone.
void LinuxFileManager::openFolders(Log& log, const QString& openerName, const QStringList& paths) {
    const QString opener = QStandardPaths::findExecutable(openerName);
    if (opener.isEmpty()) {
        log.error(
            kProductCategory,
            QString("não há gerenciador de arquivos para mostrar os itens (%1 ausente)").arg(openerName));
        return;
    }
    // Each folder opens once, in order of first appearance: /a/x, /a/y and /b/z open /a and then
    // /b.
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // Each folder is one argument of its own; no shell reads it.
    for (const QString& folder : folders)
        QProcess::startDetached(opener, {folder});
}

} // namespace orbel::platform::linuxbackend
