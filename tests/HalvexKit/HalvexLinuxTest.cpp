/*
 * Runs the volume list and the eject sequence against a live mount, a D-Bus service and helper
 * processes. Their results arrive in their own time, so the tests poll for a condition under a
 * time limit instead of advancing a clock. Setup goes from the mount to the bus, the disk service,
 * the platform services and last the tool, each needing the one before. One test keeps a file open
 * to block the eject; the other kills the disk service and brings it back.
 */
#include "HalvexFixture.h"
#include "HalvexKit/ByteFormat.h"
#include "HalvexKit/Ejector.h"
#include "HalvexKit/HalvexTool.h"
#include "HalvexKit/VolumeMonitor.h"
#include "Platform/Linux/LinuxProcesses.h"
#include "Platform/Linux/LinuxVolumes.h"
#include "Platform/ServiceList.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace orbel::halvex::test {

// The disk tool over the real Linux volumes and helper programs: a real tmpfs mount that a
// udisks2 (python3-dbusmock on a private system bus) calls a removable stick, and a real lsof.
class HalvexLinuxTest : public HalvexTest {
protected:
    void SetUp() override {
        HalvexTest::SetUp();
        ASSERT_TRUE(m_mount.isValid());
        // Mounting needs privileges that many machines withhold, so a failure skips the test.
        // Skipping leaves SetUp at once, yet TearDown still runs, which is why it checks what was
        // really started.
        if (::mount("halvex-test", m_mount.path().toUtf8().constData(), "tmpfs", 0, "size=4m") != 0)
            GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
        m_mounted = true;
        ASSERT_TRUE(m_systemBus.start());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child process takes this variable as the address of the system bus, so the mock
        // registers on the private bus and not on the machine's own.
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", m_systemBus.address());
        m_udisks.setProcessEnvironment(environment);
        m_udisks.setProcessChannelMode(QProcess::ForwardedChannels);
        QDBusConnection bus = m_systemBus.connect("halvex-system");
        m_bus = bus;
        // The service must own its name before LinuxVolumes is created below, so that the stick's
        // properties can be read from the start.
        ASSERT_TRUE(startUdisks()) << "the fake udisks2 did not come up";

        // Only volumes and processes are replaced; the remaining services, such as the status
        // items and the scheduler, stay simulated.
        platform::ServiceSet services = sim.services();
        std::get<std::shared_ptr<platform::Volumes>>(services) =
            std::make_shared<platform::linuxbackend::LinuxVolumes>(
                bus, sim.log, platform::linuxbackend::LinuxVolumes::Options{});
        std::get<std::shared_ptr<platform::Processes>>(services) =
            std::make_shared<platform::linuxbackend::LinuxProcesses>();
        // Has to come before the tool is constructed, so that the tool finds the real backends in
        // place.
        platform::installServices(services);
        tool = std::make_unique<HalvexTool>(context());
    }
    void TearDown() override {
        tool.reset();
        // The holder keeps a file open on the mount, so it is ended before the mount is taken
        // away.
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished(5000);
        }
        if (m_udisks.state() != QProcess::NotRunning) {
            m_udisks.kill();
            m_udisks.waitForFinished(5000);
        }
        // Without the flag, a skipped test would try to unmount a plain directory. The lazy detach
        // works even if something still holds the mount, and leaves the temporary directory empty
        // for its own removal.
        if (m_mounted)
            ::umount2(m_mount.path().toUtf8().constData(), MNT_DETACH);
        HalvexTest::TearDown();
    }

    bool udisksOnBus() { return m_bus.interface()->isServiceRegistered("org.freedesktop.UDisks2").value(); }
    // Also used to bring the service back after a test has killed it. It returns true once the bus
    // name is owned, not merely when the process has started.
    bool startUdisks() {
        // Debian's python3-dbusmock belongs to the system's Python.
        m_udisks.start("/usr/bin/python3", {"-m", "dbusmock", "--template", QString(ORBEL_UDISKS_TEMPLATE),
                                            "-p", QString(R"({"mount_point": "%1"})").arg(m_mount.path())});
        return orbel::test::waitFor([this] { return udisksOnBus(); }, 20'000);
    }
    // The stick as the monitor reads it now.
    VolumeInfo stick() {
        tool->monitor().refresh();
        for (const VolumeInfo& volume : tool->monitor().volumes()) {
            if (volume.id == m_mount.path())
                return volume;
        }
        return {};
    }

    std::unique_ptr<HalvexTool> tool;
    // QDBusConnection has no default constructor, so this begins as an unnamed connection and is
    // replaced in SetUp.
    QDBusConnection m_bus{QString()};
    QTemporaryDir m_mount;
    bool m_mounted = false;
    orbel::test::PrivateSessionBus m_systemBus;
    QProcess m_udisks;
    QProcess m_holder;
};

TEST_F(HalvexLinuxTest, ShowsTheRootsFreeSpaceAndOffersToEjectTheStickThatABusyProcessBlocks) {
    tool->start();
    ASSERT_EQ(sim.statusItems->items().size(), 1u);
    // What a user's df reads for "/", wherever "/" is mounted (a chroot, a container).
    struct statvfs root {};
    ASSERT_EQ(statvfs("/", &root), 0);
    // f_bavail counts the blocks an ordinary user may still fill, in units of f_frsize: 1000
    // blocks of 4096 bytes are 4'096'000 bytes. Both are widened first, so the product is a 64-bit
    // one.
    const QString rootFree = ByteFormat::compact(qint64(root.f_bavail) * qint64(root.f_frsize));
    EXPECT_EQ(sim.statusItems->items().front()->toolTip, "Disco — /: " + rootFree + " livres");

    std::function<void()> dismissed;
    std::unique_ptr<QWidget> block(
        tool->makeMenuPanel([&](std::function<void()> action) { dismissed = action; }));
    QAbstractButton* eject = nullptr;
    for (auto* button : block->findChildren<QAbstractButton*>()) {
        if (button->toolTip() == "Ejetar PENDRIVE")
            eject = button;
    }
    ASSERT_NE(eject, nullptr) << "the stick has no eject button";

    // A process holds a file open on the stick.
    QFile file(m_mount.path() + "/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The path arrives as $0 and is opened as descriptor 3, and exec then turns the shell into
    // sleep with that descriptor still open. lsof therefore reports "sleep" with one file, and
    // killing the process releases it.
    m_holder.start("sh", {"-c", "exec 3<\"$0\"; echo ready; exec sleep 600", file.fileName()});
    // "ready" is printed after the file was opened, so seeing it proves that the stick is busy
    // before the eject is tried.
    ASSERT_TRUE(orbel::test::waitFor([this] { return m_holder.canReadLine(); }, 10'000));

    std::vector<EjectAlert> alerts;
    Ejector ejector([](const QString&, const QString&, double) {},
                    [&alerts](const EjectAlert& alert) {
                        alerts.push_back(alert);
                        return 0;
                    });
    // This local hides the fixture's stick() and takes the volume from the list the monitor
    // already holds, without another refresh.
    VolumeInfo stick;
    for (const VolumeInfo& volume : tool->monitor().volumes()) {
        if (volume.id == m_mount.path())
            stick = volume;
    }
    ASSERT_EQ(stick.name, "PENDRIVE");
    EXPECT_TRUE(stick.isRemovable);
    ejector.eject(stick);
    ASSERT_TRUE(orbel::test::waitFor([&alerts] { return !alerts.empty(); }, 20'000));
    EXPECT_EQ(alerts[0].message, "Não deu para ejetar PENDRIVE");
    EXPECT_TRUE(alerts[0].informative.contains("• sleep — 1 arquivo aberto"))
        << alerts[0].informative.toStdString();
}

TEST_F(HalvexLinuxTest, WithUdisksGoneTheEjectSaysTheServiceIsNotAnsweringAndItsReturnIsReadAgain) {
    tool->start();
    // Kept as a copy on purpose: once the service has gone, a fresh reading would no longer call
    // the stick external.
    const VolumeInfo before = stick();
    ASSERT_EQ(before.name, "PENDRIVE");
    ASSERT_TRUE(before.isExternal());

    m_udisks.kill();
    m_udisks.waitForFinished(5000);
    // Waits first for the bus to drop the name and then for the monitor to follow, so that a
    // timeout shows which of the two failed.
    ASSERT_TRUE(orbel::test::waitFor([this] { return !udisksOnBus(); }, 10'000));
    // The stick is no longer offered for ejecting.
    ASSERT_TRUE(orbel::test::waitFor([this] { return !stick().isExternal(); }, 10'000));
    std::unique_ptr<QWidget> block(tool->makeMenuPanel([](std::function<void()>) {}));
    for (auto* button : block->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->toolTip().startsWith("Ejetar")) << button->toolTip().toStdString();

    // An eject asked from a list read before it left.
    std::vector<EjectAlert> alerts;
    Ejector ejector([](const QString&, const QString&, double) {},
                    [&alerts](const EjectAlert& alert) {
                        alerts.push_back(alert);
                        return 0;
                    });
    ejector.eject(before);
    ASSERT_TRUE(orbel::test::waitFor([&alerts] { return !alerts.empty(); }, 20'000));
    EXPECT_TRUE(alerts[0].informative.contains("não está respondendo"))
        << alerts[0].informative.toStdString();
    // A missing service must not be reported as some program using the disk, nor by its D-Bus
    // error name.
    EXPECT_FALSE(alerts[0].informative.contains("Algum app"));
    EXPECT_FALSE(alerts[0].informative.contains("org.freedesktop"));

    // Back on the bus, it is read again without waiting for a change of its own.
    ASSERT_TRUE(startUdisks());
    // The file system stayed mounted throughout; what returns with the service is the name and the
    // external status it supplies.
    EXPECT_TRUE(orbel::test::waitFor([this] { return stick().name == "PENDRIVE"; }, 10'000));
    EXPECT_TRUE(stick().isExternal());
}

} // namespace orbel::halvex::test
