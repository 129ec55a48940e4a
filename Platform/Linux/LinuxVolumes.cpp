/*
 * Lists mounted volumes by joining the kernel's mount table with a cache of what udisks2 says
 * about each mount point, and unmounts and ejects through udisks2. The first listing fills the
 * cache with a blocking call; after that, bus signals refresh it through asynchronous reads that
 * all end in the same parsing step, which replaces the whole cache or empties it on failure.
 * Ejecting works from that cache alone, so a volume udisks2 has not described is refused. Replies
 * may arrive after the object is destroyed, so their handlers share a flag with it and test that
 * before touching members.
 */
#include "LinuxVolumes.h"

#include "MountTable.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <sys/statvfs.h>

using UdisksInterfaces = QMap<QString, QVariantMap>;
using UdisksObjects = QMap<QDBusObjectPath, UdisksInterfaces>;
// The macro takes a single argument, and the comma inside QMap<...> would split it in two, hence
// the aliases.
Q_DECLARE_METATYPE(UdisksInterfaces)
Q_DECLARE_METATYPE(UdisksObjects)

namespace orbel::platform::linuxbackend {

namespace {

constexpr char kUdisksService[] = "org.freedesktop.UDisks2";
constexpr char kUdisksRoot[] = "/org/freedesktop/UDisks2";
constexpr char kBlockInterface[] = "org.freedesktop.UDisks2.Block";
constexpr char kFileSystemInterface[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDriveInterface[] = "org.freedesktop.UDisks2.Drive";
// udisks2 may ask the user's consent (polkit) before unmounting: give them time.
constexpr int kEjectDeadlineMs = 60'000;

// The static initialiser runs once per process, however many objects are constructed.
void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<UdisksInterfaces>();
        qDBusRegisterMetaType<UdisksObjects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Takes the value either as an unparsed D-Bus argument or as an already converted list. udisks2
// sends paths as byte arrays ending in NUL, so "/media/usb\0" becomes "/media/usb"; with the NUL
// left on, the key would never equal a mount point from the mount table.
QStringList mountPoints(const QVariant& value) {
    QStringList points;
    const auto list = value.canConvert<QDBusArgument>() ? qdbus_cast<QList<QByteArray>>(value)
                                                        : value.value<QList<QByteArray>>();
    for (QByteArray point : list) {
        while (point.endsWith('\0'))
            point.chop(1);
        points << QString::fromUtf8(point);
    }
    return points;
}

QString objectPath(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

// Errors of the bus itself, not of udisks2: nobody owns its name, or no answer came.
bool notAnswered(const QDBusMessage& reply) {
    static const QStringList kNames{
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut",       "org.freedesktop.DBus.Error.NoServer",
        "org.freedesktop.DBus.Error.Disconnected"};
    // A reply that is not an error has an empty error name and so gives false.
    return kNames.contains(reply.errorName());
}

Result notAnsweringFailure() {
    return Result::failure("O serviço de discos do sistema (udisks2) não está respondendo.",
                           Volumes::kServiceNotAnswering);
}

// Unmount, Eject and PowerOff each take just one argument, a dictionary of options, which is sent
// empty here.
QDBusMessage udisksCall(const QString& path, const QString& interface, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kUdisksService, path, interface, method);
    call << QVariantMap{};
    return call;
}

} // namespace

// m_mountInfo is built from m_options, so m_options has to stay declared before it in the class.
// Without a bus connection no signal is subscribed to, and listing works from the mount table
// alone.
LinuxVolumes::LinuxVolumes(QDBusConnection bus, std::shared_ptr<Log> log, Options options)
    : m_bus(std::move(bus)), m_log(std::move(log)), m_options(std::move(options)),
      m_mountInfo(m_options.mountInfoPath) {
    registerTypes();
    if (!m_bus.isConnected())
        return;
    const QString manager = "org.freedesktop.DBus.ObjectManager";
    m_bus.connect(kUdisksService, kUdisksRoot, manager, "InterfacesAdded", this, SLOT(udisksChanged()));
    m_bus.connect(kUdisksService, kUdisksRoot, manager, "InterfacesRemoved", this, SLOT(udisksChanged()));
    // The empty path subscribes to property changes on every udisks2 object, as drives and block
    // devices each have their own path.
    m_bus.connect(kUdisksService, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                  SLOT(udisksChanged()));
    // A udisks2 that restarts sends no change for what it finds already mounted.
    auto* watcher =
        new QDBusServiceWatcher(kUdisksService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { ownerChanged(owner); });
}

void LinuxVolumes::ownerChanged(const QString& owner) {
    if (owner.isEmpty()) {
        // Gone: what it told is no longer true, and nothing can be ejected through it.
        m_byMountPoint.clear();
        m_answering = false;
        return;
    }
    // Marks the cache as loaded so that the next listing doesn't block on a read of its own while
    // this one is under way.
    m_loaded = true;
    loadLater();
}

LinuxVolumes::~LinuxVolumes() {
    *m_alive = false;
}

void LinuxVolumes::udisksChanged() {
    loadLater();
}

// Blocks the caller for at most deadlineMs, 1000 ms by default. m_loaded is set before the
// connection is checked, so neither a missing bus nor a silent service makes later listings wait
// again.
void LinuxVolumes::loadNow() {
    m_loaded = true;
    if (!m_bus.isConnected())
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kUdisksService, kUdisksRoot, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    apply(m_bus.call(call, QDBus::Block, m_options.deadlineMs));
}

// Keeps at most one read in flight. Five signals during a read set m_loadAgain five times but
// cause only one further read.
void LinuxVolumes::loadLater() {
    if (!m_bus.isConnected())
        return;
    // A change during a load may not be in its answer: read once more after it.
    if (m_loading) {
        m_loadAgain = true;
        return;
    }
    m_loading = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kUdisksService, kUdisksRoot, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_options.deadlineMs));
    // The watcher is its own context object, so the handler runs and frees it even when this
    // object is gone; the shared flag then stops it before any member is used.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, alive = m_alive](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (!*alive)
                             return;
                         m_loading = false;
                         apply(finished->reply());
                         // m_loading must already be false here, or loadLater() would merely set
                         // the flag again and start nothing. The exchange clears the flag first,
                         // so one request gives one read.
                         if (std::exchange(m_loadAgain, false))
                             loadLater();
                     });
}

// Rebuilds the cache from a full object listing. An error, a timeout or an empty reply empties it,
// so volumes lose their labels rather than keep outdated ones. The new map is filled aside and
// moved in at the end.
void LinuxVolumes::apply(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_byMountPoint.clear();
        m_answering = false;
        return;
    }
    m_answering = true;
    const auto objects = qdbus_cast<UdisksObjects>(reply.arguments().front());
    std::map<QString, UdisksFileSystem> byMountPoint;
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const UdisksInterfaces& interfaces = object.value();
        if (!interfaces.contains(kFileSystemInterface) || !interfaces.contains(kBlockInterface))
            continue;
        const QVariantMap block = interfaces[kBlockInterface];
        UdisksFileSystem fileSystem;
        fileSystem.blockPath = object.key().path();
        fileSystem.drivePath = objectPath(block.value("Drive"));
        fileSystem.label = block.value("IdLabel").toString();
        if (fileSystem.label.isEmpty())
            fileSystem.label = block.value("HintName").toString();
        fileSystem.hintIgnore = block.value("HintIgnore").toBool();
        // When the property is missing the volume counts as a system one, and so as internal.
        fileSystem.hintSystem = block.value("HintSystem", true).toBool();
        // A block device without a drive has "/" as its drive path; an empty path is looked up as
        // "/" too, since it would not be a valid object path. If no drive is found, removable,
        // ejectable and canPowerOff stay false.
        const auto drive =
            objects.constFind(QDBusObjectPath(fileSystem.drivePath.isEmpty() ? "/" : fileSystem.drivePath));
        if (drive != objects.constEnd() && drive->contains(kDriveInterface)) {
            const QVariantMap properties = drive->value(kDriveInterface);
            fileSystem.removable =
                properties.value("Removable").toBool() || properties.value("MediaRemovable").toBool();
            fileSystem.ejectable = properties.value("Ejectable").toBool();
            fileSystem.canPowerOff = properties.value("CanPowerOff").toBool();
        }
        // A file system mounted at both /media/a and /mnt/b gets an entry under each, so either
        // path can be looked up.
        for (const QString& point : mountPoints(interfaces[kFileSystemInterface].value("MountPoints")))
            byMountPoint[point] = fileSystem;
    }
    m_byMountPoint = std::move(byMountPoint);
}

// Returns nothing at all, not even the startup disk, when the mount table can't be opened.
std::vector<MountedVolume> LinuxVolumes::mountedVolumes() {
    if (!m_loaded)
        loadNow();
    if (!m_mountInfo.isOpen())
        return {};
    // The parsed table is kept between calls. m_rootMount is an index into m_mounts, so the two
    // must be replaced together.
    if (const auto table = m_mountInfo.changedText()) {
        m_mounts = parseMountInfo(*table);
        m_rootMount = rootMountIndex(m_mounts, deviceOf(m_options.rootPath));
    }
    const std::vector<MountEntry>& entries = m_mounts;
    const auto holdsRoot = m_rootMount;
    // `path` is what the caller sees, `listedAt` the key into the udisks2 cache. They differ when
    // the root's device is listed at another mount point: listed at /sysroot, say, it is shown as
    // "/" but takes its label from the /sysroot entry.
    auto describe = [this](const QString& path, const QString& listedAt, bool root) {
        MountedVolume volume;
        volume.path = path;
        volume.isRoot = root;
        const QString spacePath = root ? m_options.rootPath : path;
        if (struct statvfs space{}; statvfs(QFile::encodeName(spacePath).constData(), &space) == 0) {
            // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes make 4,096,000
            // bytes. f_bavail leaves out the blocks reserved for root. If statvfs fails, both
            // sizes keep their defaults.
            volume.total = qint64(space.f_blocks) * qint64(space.f_frsize);
            volume.available = qint64(space.f_bavail) * qint64(space.f_frsize);
        }
        if (const auto known = m_byMountPoint.find(listedAt);
            known != m_byMountPoint.end() && !known->second.hintIgnore) {
            if (!known->second.label.isEmpty())
                volume.name = known->second.label;
            volume.isRemovable = known->second.removable;
            volume.isInternal = known->second.hintSystem;
        }
        return volume;
    };
    // The startup disk first, whether or not "/" is a mount point of its own here.
    std::vector<MountedVolume> volumes{describe("/", holdsRoot ? entries[*holdsRoot].mountPoint : "/", true)};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MountEntry& entry = entries[i];
        // The root is already first in the list. When no root entry was found the index comparison
        // is false throughout, and the test on "/" still prevents a second one.
        if (i == holdsRoot || entry.mountPoint == "/")
            continue;
        const auto known = m_byMountPoint.find(entry.mountPoint);
        const bool knownToUdisks = known != m_byMountPoint.end() && !known->second.hintIgnore;
        if (!isUserVisibleMount(entry, knownToUdisks))
            continue;
        // A disk mounted twice (a bind of the whole) shows once.
        const bool seen = std::any_of(volumes.begin(), volumes.end(), [&](const MountedVolume& other) {
            return other.path == entry.mountPoint;
        });
        if (!seen)
            volumes.push_back(describe(entry.mountPoint, entry.mountPoint, false));
    }
    return volumes;
}

// `done` gets the outcome of the unmount; a failed eject afterwards doesn't change it. `path` must
// match a cached mount point exactly.
void LinuxVolumes::unmountAndEject(const QString& path, std::function<void(Result)> done) {
    const auto known = m_byMountPoint.find(path);
    if (known == m_byMountPoint.end() || !m_bus.isConnected()) {
        const Result refusal = !m_bus.isConnected() || !m_answering
                                   ? notAnsweringFailure()
                                   : Result::failure("O udisks2 não conhece este volume.");
        // Queued so that `done` isn't called from inside this function, just as on the
        // asynchronous path.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), refusal] { done(refusal); }, Qt::QueuedConnection);
        return;
    }
    // A copy, because the unmount makes udisks2 signal a change, and the reload that follows can
    // replace the map before the reply is handled.
    const UdisksFileSystem fileSystem = known->second;
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(udisksCall(fileSystem.blockPath, kFileSystemInterface, "Unmount"), kEjectDeadlineMs));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [this, alive = m_alive, fileSystem, done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() == QDBusMessage::ErrorMessage) {
                if (notAnswered(reply)) {
                    // Same state as when the service leaves the bus, so the next attempt is
                    // refused at once as not answering.
                    if (*alive) {
                        m_byMountPoint.clear();
                        m_answering = false;
                    }
                    done(notAnsweringFailure());
                    return;
                }
                done(Result::failure(reply.errorMessage()));
                return;
            }
            // With the object gone there is no bus member to eject through, but the unmount did
            // succeed and is reported so.
            if (*alive)
                finishEject(fileSystem, done);
            else
                done(Result::success());
        });
}

// Runs only after a successful unmount. Eject wins when the drive offers both; with neither, or
// with no drive behind the volume, the unmount alone is the success.
void LinuxVolumes::finishEject(const UdisksFileSystem& fileSystem, std::function<void(Result)> done) {
    const QString method = fileSystem.ejectable ? "Eject" : fileSystem.canPowerOff ? "PowerOff" : QString();
    if (method.isEmpty() || fileSystem.drivePath.isEmpty() || fileSystem.drivePath == "/") {
        done(Result::success());
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(udisksCall(fileSystem.drivePath, kDriveInterface, method), kEjectDeadlineMs));
    // Captures the log rather than `this`, so the handler needs no check that the object still
    // exists.
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [log = m_log, method, done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            // Unmounted is what makes it safe to pull out; a drive that will not
            // eject or power off is only logged.
            if (const QDBusMessage reply = finished->reply(); reply.type() == QDBusMessage::ErrorMessage)
                log->error(kProductCategory,
                           QString("udisks2: %1 recusado: %2").arg(method, reply.errorMessage()));
            done(Result::success());
        });
}

} // namespace orbel::platform::linuxbackend
