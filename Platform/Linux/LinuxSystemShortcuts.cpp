/*
 * Presents the desktop's keyboard shortcuts as a map of hot-key entries in the shape macOS uses,
 * and writes such a map back. read() starts from the entries in a settings file, lays the
 * desktop's own keys over them and marks the missing screenshot keys as off; write() takes the
 * desktop's keys out again, sends GNOME's to its store and saves the rest in the file. File
 * contents are kept in m_configs and m_domain until forgetChangedFiles() drops them. desktop()
 * must run before m_manager or m_workspaceKeys is used, since it fills both.
 */
#include "LinuxSystemShortcuts.h"

#include "../Shared/SafeFiles.h"

#include "../KeyCodes.h"
#include "../ModifierFlags.h"
#include "../Scheduler.h"
#include "OpenboxKeys.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace orbel::platform::linuxbackend {

namespace {

// The one key of the settings file that holds the hot keys; write() leaves the file's other keys
// as they were loaded.
constexpr char kDomainKey[] = "AppleSymbolicHotKeys";
// The desktop's own accelerators of a key the user set; absent while the key has its default.
constexpr char kAcceleratorsKey[] = "accelerators";
// Stands in an entry's parameters where there is no key, or where the accelerator's key has no
// macOS key code.
constexpr qint64 kNoKey = 65535;
// The screenshot hot keys the product asks about.
constexpr int kScreenshotHotKeys[] = {28, 29, 30, 31, 181, 182, 184};

// The character macOS writes first among a hot key's parameters.
qint64 factoryCharacter(int hotKey) {
    switch (hotKey) {
    case 28:
        return 51;
    case 30:
        return 52;
    default:
        return 53;
    }
}

bool isEnabled(const QVariantMap& entry) {
    // These hot keys are on when nothing says otherwise.
    const QVariant enabled = entry.value("enabled");
    return !enabled.isValid() || enabled.toBool();
}

} // namespace

LinuxSystemShortcuts::LinuxSystemShortcuts(QString file, std::shared_ptr<Log> log,
                                           std::optional<GnomeScreenshotKeys::Options> gnome, Desktop desktop)
    : LinuxSystemShortcuts(std::move(file), std::move(log), std::move(gnome), DesktopOptions{},
                           std::move(desktop)) {}

// The log may be null, and the file's callback shares ownership of it. m_gnome stays null when no
// options are given, and the methods below take null to mean that there are no GNOME screenshot
// keys to read or write.
LinuxSystemShortcuts::LinuxSystemShortcuts(QString file, std::shared_ptr<Log> log,
                                           std::optional<GnomeScreenshotKeys::Options> gnome,
                                           DesktopOptions switching, Desktop desktop)
    : m_file(std::move(file),
             [log](const QString& line) {
                 if (log)
                     log->error(kProductCategory, line);
             }),
      m_gnome(gnome ? GnomeScreenshotKeys::open(*gnome) : nullptr), m_desktopOptions(std::move(switching)),
      m_described(std::move(desktop)) {}

// Decided at the first call and then kept, so a window manager started later is not noticed. On
// GNOME the same call opens the workspace keys, and code that tests m_workspaceKeys relies on it
// having run.
desktopkeys::Desktop LinuxSystemShortcuts::desktop() {
    if (!m_desktop) {
        if (!m_manager)
            m_manager = m_desktopOptions.manager ? m_desktopOptions.manager() : desktopkeys::RunningManager{};
        m_desktop = desktopkeys::identify(m_desktopOptions.currentDesktop, m_manager->name);
        if (*m_desktop == desktopkeys::Desktop::gnome)
            m_workspaceKeys = GnomeScreenshotKeys::open(
                m_desktopOptions.gnome, GnomeScreenshotKeys::kWorkspaceSchema,
                {GnomeScreenshotKeys::kWorkspaceLeft, GnomeScreenshotKeys::kWorkspaceRight});
    }
    return *m_desktop;
}

void LinuxSystemShortcuts::forgetChangedFiles() const {
    if (!m_files.changed())
        return;
    // One change drops every kept file, because the answer is used as a plain yes or no and does
    // not tell which file it was.
    m_configs.clear();
    m_domain.reset();
}

// An empty path and a missing, unreadable or too large file all give empty bytes. That empty
// result is kept as well, so an absent file is not tried again until a change is seen.
QByteArray LinuxSystemShortcuts::readConfig(const QString& path) const {
    if (path.isEmpty())
        return {};
    if (const auto known = m_configs.find(path); known != m_configs.end())
        return known->second;
    // The watch comes before the read: the other way round, a write between the two could go
    // unnoticed.
    m_files.watch(path);
    // A desktop's small settings file; anything else (a pipe, a huge file) is not one.
    constexpr qint64 kLargestConfig = 4 * 1024 * 1024;
    struct stat info {};
    QByteArray bytes;
    // The type is checked before opening, since opening a pipe that has no writer would block.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size <= kLargestConfig) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(kLargestConfig);
    }
    m_configs[path] = bytes;
    return bytes;
}

QVariantMap LinuxSystemShortcuts::loadDomain() {
    if (!m_domain) {
        m_files.watch(m_file.path());
        m_domain = m_file.load();
    }
    return *m_domain;
}

// The first key fills the parameters and the others become pairs under "alternatives". Keys {123,
// m} and {124, n} give parameters [65535, 123, m] and alternatives [[124, n]]. No keys at all give
// an entry that is off, with kNoKey and no modifiers.
QVariantMap LinuxSystemShortcuts::switchEntry(const std::vector<desktopkeys::Key>& keys) const {
    const desktopkeys::Key first = keys.empty() ? desktopkeys::Key{kNoKey, 0} : keys.front();
    QVariantList alternatives;
    // The QVariant around each pair matters: a bare list would be joined to the outer one, leaving
    // loose numbers in place of pairs.
    for (std::size_t i = 1; i < keys.size(); ++i)
        alternatives.append(QVariant(QVariantList{keys[i].keyCode, keys[i].modifiers}));
    QVariantMap entry{
        {"enabled", !keys.empty()},
        {"value", QVariantMap{{"parameters", QVariantList{qint64(65535), first.keyCode, first.modifiers}},
                              {"type", "standard"}}},
    };
    if (!alternatives.isEmpty())
        entry.insert("alternatives", alternatives);
    return entry;
}

// Collects the keys from the source that belongs to the running desktop; an unknown desktop yields
// empty lists.
desktopkeys::Keys LinuxSystemShortcuts::desktopKeys() {
    using desktopkeys::Desktop;
    desktopkeys::Keys keys;
    const QString home = m_desktopOptions.configHome;
    const QString system = m_desktopOptions.systemConfig;
    switch (desktop()) {
    case Desktop::gnome:
        if (m_workspaceKeys) {
            for (const auto& [name, side] : {std::pair{GnomeScreenshotKeys::kWorkspaceLeft, &keys.left},
                                             std::pair{GnomeScreenshotKeys::kWorkspaceRight, &keys.right}}) {
                for (const QString& accelerator : m_workspaceKeys->accelerators(name)) {
                    const auto key = desktopkeys::parseGtkAccelerator(accelerator);
                    // Two accelerators can come down to the same key, which is listed once. One
                    // that cannot be parsed is skipped.
                    if (key && std::find(side->begin(), side->end(), *key) == side->end())
                        side->push_back(*key);
                }
            }
        }
        break;
    case Desktop::openbox: {
        // From the most to the least specific: the file the running manager names, then the
        // user's, then the system's.
        QStringList candidates;
        if (m_manager && !m_manager->openboxConfig.isEmpty())
            candidates << m_manager->openboxConfig;
        if (!home.isEmpty())
            candidates << home + "/openbox/rc.xml" << home + "/openbox/lxde-rc.xml"
                       << home + "/openbox/lubuntu-rc.xml";
        if (!system.isEmpty())
            candidates << system + "/openbox/rc.xml";
        for (const QString& path : candidates) {
            // The first file that yields a result decides alone; keys from several files are not
            // merged.
            if (const auto found = desktopkeys::openboxKeys(readConfig(path))) {
                keys = *found;
                break;
            }
        }
        break;
    }
    case Desktop::xfce: {
        const QString file = "/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml";
        // The user's file replaces the defaults as a whole. They apply only when there is no
        // config folder or the file gives no result.
        const auto own = home.isEmpty() ? std::nullopt : desktopkeys::xfceKeys(readConfig(home + file));
        keys = own ? *own : desktopkeys::xfceDefaults();
        break;
    }
    case Desktop::kde:
        // Called even with empty text, so kdeKeys() itself decides which keys hold when there is
        // no file.
        keys = desktopkeys::kdeKeys(
            home.isEmpty() ? QString() : QString::fromUtf8(readConfig(home + "/kglobalshortcutsrc")));
        break;
    case Desktop::unknown:
        break;
    }
    return keys;
}

bool LinuxSystemShortcuts::windowManagerBinds(std::uint16_t keyCode, ModifierFlags modifiers) {
    // Modifier bits outside the mask are cut off, or they could keep the key from matching a
    // listed one.
    const desktopkeys::Key key{keyCode, qint64(modifiers & ModifierFlag::shortcutMask)};
    const desktopkeys::Keys keys = desktopKeys();
    return std::ranges::any_of(std::array{&keys.left, &keys.right, &keys.others},
                               [&](const auto* side) { return std::ranges::find(*side, key) != side->end(); });
}

void LinuxSystemShortcuts::readSwitchKeys(QVariantMap& hotKeys) {
    const desktopkeys::Keys keys = desktopKeys();
    QVariantMap left = switchEntry(keys.left);
    QVariantMap right = switchEntry(keys.right);
    // The desktopKeys() call above has already settled the desktop, so null here means that there
    // are no GNOME workspace keys.
    if (m_workspaceKeys) {
        // A user's own keys, so that writing the entry back puts exactly them back.
        if (!m_workspaceKeys->isDefault(GnomeScreenshotKeys::kWorkspaceLeft))
            left.insert(kAcceleratorsKey, m_workspaceKeys->accelerators(GnomeScreenshotKeys::kWorkspaceLeft));
        if (!m_workspaceKeys->isDefault(GnomeScreenshotKeys::kWorkspaceRight))
            right.insert(kAcceleratorsKey,
                         m_workspaceKeys->accelerators(GnomeScreenshotKeys::kWorkspaceRight));
    }
    // Both entries are set even when the desktop has no such keys, so that old ones from the
    // settings file do not show through.
    hotKeys.insert("79", left);
    hotKeys.insert("81", right);
}

SystemShortcuts::DesktopSwitching LinuxSystemShortcuts::desktopSwitching() {
    using desktopkeys::Desktop;
    forgetChangedFiles();
    const Desktop running = desktop();
    bool animates = false;
    // GNOME is taken to animate without a look at its settings, KDE is asked through kwinrc, and
    // any other desktop counts as not animating.
    if (running == Desktop::gnome)
        animates = true;
    else if (running == Desktop::kde)
        animates = desktopkeys::kdeSlides(QString::fromUtf8(
            m_desktopOptions.configHome.isEmpty() ? QByteArray()
                                                  : readConfig(m_desktopOptions.configHome + "/kwinrc")));
    // Only GNOME's keys are written back (read()/write()); KWin's stay grabbed by KWin.
    return {desktopkeys::displayName(running), animates, running == Desktop::gnome};
}

QStringList LinuxSystemShortcuts::settingsStoreFiles() {
    // Called for its effect: it opens m_workspaceKeys on GNOME, and without it that store would be
    // left out of the list.
    desktop();
    QStringList files;
    for (const GnomeScreenshotKeys* keys : {m_gnome.get(), m_workspaceKeys.get()}) {
        if (keys)
            files << keys->storeFile();
    }
    return files;
}

Handle LinuxSystemShortcuts::observeChanges(std::function<void()> changed) {
    // GNOME's keys are in its settings store, whose file is replaced on each change: a store
    // without one cannot be watched.
    const QStringList stores = settingsStoreFiles();
    // A single store without a file refuses the whole request, so the caller gets an empty handle
    // and not just part of the changes. An empty list passes this test.
    if (stores.contains(QString()))
        return {};
    const auto watchStores = [this, stores] {
        for (const QString& store : stores)
            m_files.watch(store);
    };
    watchStores();
    const bool listening = m_files.listen([watchStores, changed = std::move(changed)] {
        // The replacement is watched from now on, as the file it replaced was.
        watchStores();
        // Told after the new watch is set, so a further change made during the callback falls on a
        // watched file.
        changed();
    });
    if (!listening)
        return {};
    // The handle's function uses this object, so the handle must not outlive it. An empty listener
    // takes the place of ours.
    return Handle([this] { m_files.listen({}); });
}

LinuxSystemShortcuts::~LinuxSystemShortcuts() = default;

// A key without a macOS code becomes kNoKey, while its modifiers are kept.
std::pair<qint64, qint64> LinuxSystemShortcuts::parseAccelerator(const QString& accelerator) {
    const auto [key, modifiers] = desktopkeys::splitGtkAccelerator(accelerator);
    return {desktopkeys::macKeyCode(key).value_or(kNoKey), modifiers};
}

// The text is a list separated by colons, and whole parts are compared: "ubuntu:GNOME" matches,
// "GNOME-Flashback" alone does not.
bool LinuxSystemShortcuts::isGnome(const QString& currentDesktop) {
    return currentDesktop.split(u':', Qt::SkipEmptyParts)
        .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

// Openbox alone needs a file read, which goes to the background when there is a scheduler. In the
// other cases done is called before this method returns.
void LinuxSystemShortcuts::describeDesktop(std::function<void(SystemShortcuts::Desktop)> done) {
    if (m_gnome) {
        done({true, QStringLiteral("GNOME"), {}, {}});
        return;
    }
    const QString windowManager = m_described.windowManager ? m_described.windowManager() : QString();
    if (windowManager.compare(QLatin1String("Openbox"), Qt::CaseInsensitive) != 0) {
        done({false, windowManager, {}, {}});
        return;
    }
    // Shared by the two functions below: read fills it and answer hands it on, possibly after this
    // method has returned. Neither captures this object.
    auto described = std::make_shared<SystemShortcuts::Desktop>();
    auto read = [described, file = m_described.openboxConfig] {
        described->hasHotKeys = false;
        described->name = QStringLiteral("openbox");
        described->file = file.isEmpty() ? openboxConfigFile() : file;
        // Far larger than any real rc.xml: a bigger file is not read.
        constexpr qint64 kMaxConfigSize = 4 << 20;
        // A failed read still leads to an answer, with the file's path and no bindings.
        const FileRead rc = readRegularFile(described->file, kMaxConfigSize, FileSystem::Links::follow);
        if (rc.ok())
            described->bindings = openboxPrintBindings(rc.contents);
    };
    auto answer = [described, done = std::move(done)] { done(*described); };
    if (m_described.scheduler)
        m_described.scheduler->background(std::move(read), std::move(answer));
    else {
        read();
        answer();
    }
}

// Needs m_gnome to be set. The parameters have room for one key, so only the first accelerator is
// shown there; a list the user changed travels whole under kAcceleratorsKey.
QVariantMap LinuxSystemShortcuts::desktopEntry(int hotKey, const char* name) const {
    const QStringList accelerators = m_gnome->accelerators(name);
    const auto [keyCode, modifiers] =
        parseAccelerator(accelerators.isEmpty() ? QString() : accelerators.first());
    QVariantMap entry{
        {"enabled", !accelerators.isEmpty()},
        {"value", QVariantMap{{"parameters", QVariantList{factoryCharacter(hotKey), keyCode, modifiers}},
                              {"type", "standard"}}},
    };
    if (!m_gnome->isDefault(name))
        entry.insert(kAcceleratorsKey, accelerators);
    return entry;
}

void LinuxSystemShortcuts::writeDesktopEntry(GnomeScreenshotKeys& keys, const char* name,
                                             const QVariant& value) {
    const QVariantMap entry = value.toMap();
    // A missing entry returns the key to its default, and one that is off gets an empty list. One
    // that is on gets its own accelerators back, or the default if it carries none. The key code
    // in the parameters is not looked at, so changing it alone has no effect here.
    if (!value.isValid())
        keys.reset(name);
    else if (!isEnabled(entry))
        keys.set(name, {});
    else if (const QStringList own = entry.value(kAcceleratorsKey).toStringList(); !own.isEmpty())
        keys.set(name, own);
    else
        keys.reset(name);
}

QVariantMap LinuxSystemShortcuts::read() {
    forgetChangedFiles();
    QVariantMap hotKeys = loadDomain().value(kDomainKey).toMap();
    readSwitchKeys(hotKeys);
    if (m_gnome) {
        // Laid over the entries from the file, so for these ids GNOME's store wins.
        for (const auto& key : GnomeScreenshotKeys::kKeys)
            hotKeys.insert(QString::number(key.hotKey), desktopEntry(key.hotKey, key.name));
    }
    // A missing hot key would read as on at its factory keys; here the desktop has no such key.
    for (const int hotKey : kScreenshotHotKeys) {
        const QString id = QString::number(hotKey);
        // Entries from the file or from GNOME stay as they are. If neither has 28, it is added as
        // off with parameters [51, 65535, 0].
        if (!hotKeys.contains(id))
            hotKeys.insert(
                id, QVariantMap{{"enabled", false},
                                {"value", QVariantMap{{"parameters", QVariantList{factoryCharacter(hotKey),
                                                                                  kNoKey, qint64(0)}},
                                                      {"type", "standard"}}}});
    }
    return hotKeys;
}

// Expects the full map, as read() gives it: a GNOME key whose entry is left out is reset to its
// default.
void LinuxSystemShortcuts::write(const QVariantMap& hotKeys) {
    QVariantMap rest = hotKeys;
    if (m_gnome) {
        // take() also removes the entry from rest, which keeps GNOME's keys out of the settings
        // file.
        for (const auto& key : GnomeScreenshotKeys::kKeys)
            writeDesktopEntry(*m_gnome, key.name, rest.take(QString::number(key.hotKey)));
        m_gnome->sync();
    }
    // The desktop-switch keys live with the desktop alone; only GNOME's can be written.
    const QVariant left = rest.take("79");
    const QVariant right = rest.take("81");
    // On other desktops the two values are simply dropped; they have already left rest and so do
    // not reach the file.
    if (desktop() == desktopkeys::Desktop::gnome && m_workspaceKeys) {
        writeDesktopEntry(*m_workspaceKeys, GnomeScreenshotKeys::kWorkspaceLeft, left);
        writeDesktopEntry(*m_workspaceKeys, GnomeScreenshotKeys::kWorkspaceRight, right);
        m_workspaceKeys->sync();
    }
    // The save writes the whole domain, so it must start from the file's present content. A stale
    // copy would undo changes made to its other keys.
    forgetChangedFiles();
    QVariantMap domain = loadDomain();
    domain.insert(kDomainKey, rest);
    // Our settings' "foreign" folder: a link standing in its place is set aside, not written through.
    const QString folder = QFileInfo(m_file.path()).absolutePath();
    makeOwnDirectories(QFileInfo(folder).path(), folder);
    m_file.save(domain);
    // Read again at the next use, as the save left it.
    m_domain.reset();
}

} // namespace orbel::platform::linuxbackend
