#include "LinuxVolumes.h"

#include "MountTable.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

using UdisksInterfaces = QMap<QString, QVariantMap>;
using UdisksObjects = QMap<QDBusObjectPath, UdisksInterfaces>;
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

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<UdisksInterfaces>();
        qDBusRegisterMetaType<UdisksObjects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
}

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

QDBusMessage udisksCall(const QString& path, const QString& interface, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kUdisksService, path, interface, method);
    call << QVariantMap{};
    return call;
}

} // namespace

LinuxVolumes::LinuxVolumes(QDBusConnection bus, std::shared_ptr<Log> log, Options options)
    : m_bus(std::move(bus)), m_log(std::move(log)), m_options(std::move(options)) {
    registerTypes();
    if (!m_bus.isConnected())
        return;
    const QString manager = "org.freedesktop.DBus.ObjectManager";
    m_bus.connect(kUdisksService, kUdisksRoot, manager, "InterfacesAdded", this, SLOT(udisksChanged()));
    m_bus.connect(kUdisksService, kUdisksRoot, manager, "InterfacesRemoved", this, SLOT(udisksChanged()));
    m_bus.connect(kUdisksService, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                  SLOT(udisksChanged()));
}

LinuxVolumes::~LinuxVolumes() {
    *m_alive = false;
}

void LinuxVolumes::udisksChanged() {
    loadLater();
}

void LinuxVolumes::loadNow() {
    m_loaded = true;
    if (!m_bus.isConnected())
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kUdisksService, kUdisksRoot, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    apply(m_bus.call(call, QDBus::Block, m_options.deadlineMs));
}

void LinuxVolumes::loadLater() {
    if (m_loading || !m_bus.isConnected())
        return;
    m_loading = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kUdisksService, kUdisksRoot, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_options.deadlineMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, alive = m_alive](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (!*alive)
                             return;
                         m_loading = false;
                         apply(finished->reply());
                     });
}

void LinuxVolumes::apply(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_byMountPoint.clear();
        return;
    }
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
        fileSystem.hintSystem = block.value("HintSystem", true).toBool();
        const auto drive =
            objects.constFind(QDBusObjectPath(fileSystem.drivePath.isEmpty() ? "/" : fileSystem.drivePath));
        if (drive != objects.constEnd() && drive->contains(kDriveInterface)) {
            const QVariantMap properties = drive->value(kDriveInterface);
            fileSystem.removable =
                properties.value("Removable").toBool() || properties.value("MediaRemovable").toBool();
            fileSystem.ejectable = properties.value("Ejectable").toBool();
            fileSystem.canPowerOff = properties.value("CanPowerOff").toBool();
        }
        for (const QString& point : mountPoints(interfaces[kFileSystemInterface].value("MountPoints")))
            byMountPoint[point] = fileSystem;
    }
    m_byMountPoint = std::move(byMountPoint);
}

std::vector<MountedVolume> LinuxVolumes::mountedVolumes() {
    if (!m_loaded)
        loadNow();
    QFile file(m_options.mountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<MountedVolume> volumes;
    for (const MountEntry& entry : parseMountInfo(file.readAll())) {
        const auto known = m_byMountPoint.find(entry.mountPoint);
        const bool knownToUdisks = known != m_byMountPoint.end() && !known->second.hintIgnore;
        if (!isUserVisibleMount(entry, knownToUdisks))
            continue;
        MountedVolume volume;
        volume.path = entry.mountPoint;
        volume.isRoot = entry.mountPoint == "/";
        if (struct statvfs space{}; statvfs(QFile::encodeName(entry.mountPoint).constData(), &space) == 0) {
            volume.total = qint64(space.f_blocks) * qint64(space.f_frsize);
            volume.available = qint64(space.f_bavail) * qint64(space.f_frsize);
        }
        if (knownToUdisks) {
            if (!known->second.label.isEmpty())
                volume.name = known->second.label;
            volume.isRemovable = known->second.removable;
            volume.isInternal = known->second.hintSystem;
        }
        // A disk mounted twice (a bind of the whole) shows once.
        const bool seen = std::any_of(volumes.begin(), volumes.end(),
                                      [&](const MountedVolume& other) { return other.path == volume.path; });
        if (!seen)
            volumes.push_back(std::move(volume));
    }
    return volumes;
}

void LinuxVolumes::unmountAndEject(const QString& path, std::function<void(Result)> done) {
    const auto known = m_byMountPoint.find(path);
    if (known == m_byMountPoint.end() || !m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(Result::failure("O udisks2 não conhece este volume.")); },
            Qt::QueuedConnection);
        return;
    }
    const UdisksFileSystem fileSystem = known->second;
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(udisksCall(fileSystem.blockPath, kFileSystemInterface, "Unmount"), kEjectDeadlineMs));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [this, alive = m_alive, fileSystem, done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() == QDBusMessage::ErrorMessage) {
                done(Result::failure(reply.errorMessage()));
                return;
            }
            if (*alive)
                finishEject(fileSystem, done);
            else
                done(Result::success());
        });
}

void LinuxVolumes::finishEject(const UdisksFileSystem& fileSystem, std::function<void(Result)> done) {
    const QString method = fileSystem.ejectable ? "Eject" : fileSystem.canPowerOff ? "PowerOff" : QString();
    if (method.isEmpty() || fileSystem.drivePath.isEmpty() || fileSystem.drivePath == "/") {
        done(Result::success());
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(udisksCall(fileSystem.drivePath, kDriveInterface, method), kEjectDeadlineMs));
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
