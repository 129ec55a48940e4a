/*
 * Checks how the Linux code reads the mount table, /proc counters and the results of child
 * processes. The parsing tests feed fixed text to pure functions, or to a statistics reader that
 * takes its file contents from a lambda, so their answers do not depend on the machine. The
 * volume, mount-watch and process tests touch the real system: they compare with statvfs, mount a
 * tmpfs where that is permitted and start shell commands. Mount entries flow from parseMountInfo
 * to the visibility and root choices, which are tested as tables of cases, and then through
 * LinuxVolumes as a whole.
 */
#include "Platform/Linux/LinuxProcesses.h"
#include "Platform/Linux/MountTable.h"
#include "Platform/Linux/ProcStatistics.h"
#include "tests/support/WaitFor.h"

#include "Platform/Linux/LinuxVolumes.h"
#include "Platform/Linux/MountInfoWatch.h"
#include "Platform/Linux/StderrLog.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {

namespace {

TEST(MountTableTest, ReadsMountInfoLinesWithOptionalFieldsAndEscapes) {
    // In the second line \040 is the octal escape for a space, and two optional fields stand
    // before the lone dash. The file system type and source are therefore found after the dash,
    // not at a fixed column. The first line has one optional field and the last has none.
    const QByteArray text =
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
        "45 27 0:40 / /media/ana/My\\040Disk rw,nosuid master:3 shared:7 - vfat /dev/sdb1 rw\n"
        "garbage line\n"
        "50 27 0:41 /hosts /etc/hosts rw - ext4 /dev/vda1 rw\n";
    const std::vector<MountEntry> entries = parseMountInfo(text);
    // Four lines give three entries: the garbage line is dropped without ending the parse, so the
    // line after it is still read. The size is asserted because the indexing below depends on it.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (MountEntry{"/", "/", "ext4", "/dev/vda1", "254:0"}));
    EXPECT_EQ(entries[1], (MountEntry{"/", "/media/ana/My Disk", "vfat", "/dev/sdb1", "0:40"}));
    EXPECT_EQ(entries[2].root, "/hosts");
}

// One row of the visibility table. The entries leave out the last member, the device number, which
// stays at its default.
struct VisibilityCase {
    const char* name;
    MountEntry entry;
    // Decides the case for a mount under /run: the same /run/media/ana/PEN entry is expected to be
    // visible when this is true and hidden when it is false.
    bool knownToUdisks;
    bool visible;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VisibilityCase; without it a failing case would be printed as raw bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class MountVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(MountVisibility, ShowsDisksAndHidesTheSystemsOwnMounts) {
    EXPECT_EQ(isUserVisibleMount(GetParam().entry, GetParam().knownToUdisks), GetParam().visible)
        << GetParam().name;
}

// No single field settles the answer. vfat is shown for the stick but hidden at /boot/efi, an
// overlay is shown when it holds "/", and the ext4 bind of /etc/hosts is hidden although an ext4
// data disk is shown.
INSTANTIATE_TEST_SUITE_P(
    Table, MountVisibility,
    ::testing::Values(
        VisibilityCase{"a container's root", {"/", "/", "overlay", "overlay"}, false, true},
        VisibilityCase{"a data disk", {"/", "/srv/data", "ext4", "/dev/sdb1"}, false, true},
        VisibilityCase{
            "a stick udisks mounted", {"/", "/run/media/ana/PEN", "vfat", "/dev/sdc1"}, true, true},
        VisibilityCase{"a stick udisks does not know under /run",
                       {"/", "/run/media/ana/PEN", "vfat", "/dev/sdc1"},
                       false,
                       false},
        VisibilityCase{"tmpfs", {"/", "/tmp", "tmpfs", "tmpfs"}, false, false},
        VisibilityCase{"proc", {"/", "/proc", "proc", "proc"}, false, false},
        VisibilityCase{"the EFI partition", {"/", "/boot/efi", "vfat", "/dev/sda1"}, false, false},
        VisibilityCase{"a snap", {"/", "/snap/core/123", "squashfs", "/dev/loop3"}, false, false},
        VisibilityCase{"a user runtime folder", {"/", "/run/user/1000", "tmpfs", "tmpfs"}, false, false},
        VisibilityCase{
            "a bind of one file", {"/etc/hosts", "/etc/hosts", "ext4", "/dev/vda1"}, false, false}));

struct RootCase {
    const char* name;
    const char* mountInfo;
    // The device stat("/") gives.
    const char* rootDevice;
    // The source of the line that holds "/", or none.
    const char* holder;
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

class RootMount : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootMount, IsFoundByWhatHoldsRootNotByTheTablesFirstLine) {
    const std::vector<MountEntry> entries = parseMountInfo(GetParam().mountInfo);
    const auto index = rootMountIndex(entries, GetParam().rootDevice);
    // A null holder marks the cases where no line may be chosen. They end here, before the index
    // is dereferenced.
    if (!GetParam().holder) {
        EXPECT_EQ(index, std::nullopt);
        return;
    }
    ASSERT_NE(index, std::nullopt);
    EXPECT_EQ(entries[*index].source, GetParam().holder);
}

// The device number makes the choice, not the mount point. In the overlay case two lines are
// mounted at "/", and 0:77 picks the second. In the first chroot case no line is mounted at "/",
// yet 8:17 picks the one at /home, so the source is /dev/sdb1.
INSTANTIATE_TEST_SUITE_P(
    Table, RootMount,
    ::testing::Values(
        RootCase{"a plain root", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n23 22 0:5 / /proc rw - proc proc rw\n",
                 "8:1", "/dev/sda1"},
        RootCase{"a container's bind mount of a folder",
                 "300 280 8:2 /var/lib/ct/rootfs / rw - ext4 /dev/sda2 rw\n"
                 "301 300 0:60 / /proc rw - proc proc rw\n",
                 "8:2", "/dev/sda2"},
        RootCase{"an overlay over the initial root",
                 "1 0 0:2 / / rw - rootfs rootfs rw\n"
                 "400 1 0:77 / / rw - overlay overlay rw,lowerdir=/l\n"
                 "401 400 0:78 / /proc rw - proc proc rw\n",
                 "0:77", "overlay"},
        RootCase{"a chroot in a folder of another mount",
                 "500 30 0:5 / /proc rw - proc proc rw\n"
                 "501 30 8:17 /home /home rw - ext4 /dev/sdb1 rw\n"
                 "502 30 0:80 / /media/pen rw - vfat /dev/sdc1 rw\n",
                 "8:17", "/dev/sdb1"},
        RootCase{"a chroot whose disk is not in the table at all",
                 "500 30 0:5 / /proc rw - proc proc rw\n502 30 0:80 / /media/pen rw - vfat /dev/sdc1 rw\n",
                 "8:17", nullptr},
        RootCase{"a root device that cannot be read", "500 30 0:5 / /proc rw - proc proc rw\n", "",
                 nullptr}));

// A table in which "/" is no mount point, as inside a chroot: the startup disk is still "/",
// first, with the space a user reads for it.
TEST(LinuxVolumesTest, TheStartupDiskIsSlashWhereTheMountTableDoesNotListIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile table(folder.filePath("mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("500 30 0:9998 / /proc rw - proc proc rw\n"
                "502 30 0:9999 / " +
                QFile::encodeName(folder.path()) + " rw - ext4 /dev/sdc1 rw\n");
    // Closing flushes QFile's buffer; LinuxVolumes opens the table by its name and could otherwise
    // find it empty or cut short.
    table.close();
    // No bus connection of this name was ever opened, so it is a disconnected one and udisks
    // cannot add to what the table says.
    LinuxVolumes volumes(QDBusConnection(QString("nothing")), std::make_shared<StderrLog>(),
                         LinuxVolumes::Options{.mountInfoPath = table.fileName()});
    const std::vector<MountedVolume> read = volumes.mountedVolumes();
    // The two volumes are "/", which the table does not list as a mount point, and the temporary
    // folder. The proc line is left out.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].path, "/");
    EXPECT_EQ(read[0].isRoot, true);
    struct statvfs root {};
    ASSERT_EQ(statvfs("/", &root), 0);
    ASSERT_TRUE(read[0].total.has_value());
    // f_blocks counts units of f_frsize, not of f_bsize, and both are widened before the
    // multiplication. The total is compared because free space could change between the two
    // readings.
    EXPECT_EQ(*read[0].total, qint64(root.f_blocks) * qint64(root.f_frsize));
    EXPECT_EQ(read[1].path, folder.path());
    EXPECT_EQ(read[1].isRoot, false);
}

// This process's own table, whatever holds "/" here (a container's overlay, a chroot's folder).
TEST(LinuxVolumesTest, TheStartupDiskComesFirstWithTheSpaceAUserReadsForSlash) {
    LinuxVolumes volumes(QDBusConnection(QString("nothing")), std::make_shared<StderrLog>(),
                         LinuxVolumes::Options{});
    const std::vector<MountedVolume> read = volumes.mountedVolumes();
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read[0].path, "/");
    EXPECT_EQ(read[0].isRoot, true);
    struct statvfs root {};
    ASSERT_EQ(statvfs("/", &root), 0);
    ASSERT_TRUE(read[0].total.has_value());
    EXPECT_EQ(*read[0].total, qint64(root.f_blocks) * qint64(root.f_frsize));
    // Being first is not enough: no second volume may claim to be the root as well.
    EXPECT_EQ(
        std::count_if(read.begin(), read.end(), [](const MountedVolume& v) { return v.isRoot == true; }), 1);
}

// The disk meter asks every few seconds: the table is read only when a mount came or went.
TEST(MountInfoWatchTest, TheTableIsReadAgainOnlyWhenAMountComesOrGoes) {
    MountInfoWatch watch("/proc/self/mountinfo");
    const auto first = watch.changedText();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->contains(" / "));
    // Nothing was mounted since the first call, so the answer is empty rather than the same text
    // again.
    EXPECT_FALSE(watch.changedText().has_value());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray point = QFile::encodeName(folder.path());
    // Mounting needs privileges that an ordinary test run lacks. The checks above have already run
    // by the time the test is skipped.
    if (::mount("orbel-test", point.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount here";
    const auto mounted = watch.changedText();
    // Unmounting comes before the assertions, since a failed one returns at once and would leave
    // the tmpfs mounted on a folder that QTemporaryDir then tries to remove. The text in mounted
    // was taken earlier and still shows the mount.
    const bool unmounted = ::umount(point.constData()) == 0;
    ASSERT_TRUE(mounted.has_value());
    EXPECT_TRUE(mounted->contains(" " + point + " "));
    ASSERT_TRUE(unmounted);
    const auto after = watch.changedText();
    ASSERT_TRUE(after.has_value());
    EXPECT_FALSE(after->contains(" " + point + " "));
    EXPECT_FALSE(watch.changedText().has_value());
}

TEST(ProcStatisticsTest, ReadsCpuMemoryAndInterfacesFromProcFiles) {
    QMap<QString, QByteArray> files{
        {"/proc/stat", "cpu  4294967300 20 300 4000 50 6 7 0 0 0\ncpu0 1 2 3 4 5 6 7 0 0 0\n"},
        {"/proc/meminfo", "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    6000000 kB\n"},
        {"/proc/net/dev", "Inter-|   Receive\n face |bytes    packets\n"
                          "    lo: 900 9 0 0 0 0 0 0 900 9 0 0 0 0 0 0\n"
                          "  eth0: 1000 10 0 0 0 0 0 0 2000 20 0 0 0 0 0 0\n"
                          "  wlan0: 5 1 0 0 0 0 0 0 6 1 0 0 0 0 0 0\n"},
        {"/sys/class/net/lo/flags", "0x9\n"},
        {"/sys/class/net/eth0/flags", "0x1003\n"},
        {"/sys/class/net/wlan0/flags", "0x1002\n"}};
    // The lambda holds files by reference, so the map is declared first and outlives the reader. A
    // path missing from it reads as empty bytes.
    ProcStatistics statistics([&files](const QString& path) { return files.value(path); });
    const auto ticks = statistics.cpuTicks();
    ASSERT_TRUE(ticks);
    // 2^32 + 4 wraps to 4; interrupts count as system time, waiting for input and output as idle.
    EXPECT_EQ(ticks->user, 4u);
    EXPECT_EQ(ticks->nice, 20u);
    // 300 system + 6 interrupt + 7 soft interrupt ticks make 313; below, 4000 idle + 50 waiting
    // make 4050.
    EXPECT_EQ(ticks->system, 313u);
    EXPECT_EQ(ticks->idle, 4050u);
    // Used memory is the total less MemAvailable: 16,000,000 - 6,000,000 kB, times 1024. Taking
    // MemFree instead would give 15,999,900 kB.
    EXPECT_EQ(statistics.memoryUsed(), 10'000'000ull * 1024);
    EXPECT_EQ(statistics.physicalMemory(), 16'000'000ull * 1024);
    const auto interfaces = statistics.interfaces();
    ASSERT_TRUE(interfaces);
    ASSERT_EQ(interfaces->size(), 3u);
    // Entries keep the order of /proc/net/dev. The flags are bits: 0x9 contains the loopback bit
    // 0x8, and the up bit 0x1 is set in 0x1003 but clear in 0x1002.
    EXPECT_TRUE((*interfaces)[0].loopback);
    EXPECT_TRUE((*interfaces)[1].up);
    // Received bytes are the first number after the colon and sent bytes the ninth.
    EXPECT_EQ((*interfaces)[1].received, 1000u);
    EXPECT_EQ((*interfaces)[1].sent, 2000u);
    EXPECT_FALSE((*interfaces)[2].up);
}

TEST(ProcStatisticsTest, UnreadableOrMalformedFilesGiveNothing) {
    // Covers both kinds of failure: /proc/stat has the right label but words for numbers, and the
    // other files read as empty. Each must give no value, not a zero that would pass for a
    // measurement.
    ProcStatistics statistics([](const QString& path) {
        return path == "/proc/stat" ? QByteArray("cpu one two three four five six seven\n") : QByteArray();
    });
    EXPECT_EQ(statistics.cpuTicks(), std::nullopt);
    EXPECT_EQ(statistics.memoryUsed(), std::nullopt);
    EXPECT_EQ(statistics.interfaces(), std::nullopt);
}

// The names lead to files under /sys/class/net: one that is no interface name is passed over.
TEST(ProcStatisticsTest, OnlyInterfaceNamesLeadToTheirFlags) {
    const QByteArray counters = ": 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n";
    // Linux allows interface names of at most 15 bytes. "fifteen-letters" is exactly 15 and is
    // kept, while "abcdefghijklmnop" is 16 and is dropped, as are the names with a slash, a space
    // or just two dots.
    const QByteArray table = "  eth0" + counters + "  ../../../etc/x" + counters + "  .." + counters +
                             "  a b" + counters + "  fifteen-letters" + counters + "  abcdefghijklmnop" +
                             counters;
    QStringList asked;
    ProcStatistics statistics([&](const QString& path) {
        asked << path;
        return path == "/proc/net/dev" ? table : QByteArray("0x1\n");
    });
    const auto interfaces = statistics.interfaces();
    ASSERT_TRUE(interfaces);
    EXPECT_EQ(interfaces->size(), 2u);
    // The full list of paths is compared, which proves that a refused name is dropped before a
    // path is built from it, not merely left out of the result.
    EXPECT_EQ(asked, QStringList({"/proc/net/dev", "/sys/class/net/eth0/flags",
                                  "/sys/class/net/fifteen-letters/flags"}));
}

class LinuxProcessesTest : public ::testing::Test {
protected:
    // Turns the callback of LinuxProcesses::run into a return value by waiting until it has filled
    // result. If it never comes, the expectation fails and the result is empty, so callers assert
    // it before dereferencing.
    std::optional<ProcessOutput> run(const QString& program, const QStringList& arguments, double deadline) {
        std::optional<ProcessOutput> result;
        processes.run(program, arguments, Duration(deadline),
                      [&result](ProcessOutput output) { result = output; });
        EXPECT_TRUE(test::waitFor([&result] { return result.has_value(); }, 20'000));
        return result;
    }
    LinuxProcesses processes;
};

TEST_F(LinuxProcessesTest, CapturesStandardOutputOnly) {
    // A non-zero exit code still counts as a normal run: started, not timed out, with the code
    // passed on and the stderr line absent from the output.
    const auto output = run("sh", {"-c", "echo out; echo err >&2; exit 3"}, 20);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->started);
    EXPECT_FALSE(output->timedOut);
    EXPECT_EQ(output->exitCode, 3);
    EXPECT_EQ(output->standardOutput, "out\n");
}

TEST_F(LinuxProcessesTest, AMissingProgramDoesNotStart) {
    // A failed start is also reported through the callback, so a caller waiting for an answer is
    // not left hanging.
    const auto output = run("no-such-program-here", {}, 5);
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->started);
}

TEST_F(LinuxProcessesTest, AProgramThatIgnoresTerminationIsKilledAtTheDeadline) {
    // The empty trap makes the shell ignore SIGTERM, and its sleep children inherit that. The loop
    // has no end of its own, so it takes SIGKILL, which cannot be ignored, to stop it after the
    // half second.
    const auto output = run("sh", {"-c", "trap '' TERM; echo started; while :; do sleep 1; done"}, 0.5);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->started);
    EXPECT_TRUE(output->timedOut);
}

} // namespace

} // namespace orbel::platform::linuxbackend
