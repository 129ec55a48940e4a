/*
 * Checks how free disk space becomes a grade, a text and an alert. Tables cover the pure functions
 * for grading and formatting; the fixtures then run preferences and the monitor over simulated
 * volumes, settings, notifications and clock. In the monitor tests a refresh reads the volumes,
 * grades them and compares each grade with the stored record to decide whether to post. The
 * monitor reads the volumes as soon as it is created, so volumes and stored settings have to be
 * arranged before the first call to monitor().
 */
#include "HalvexKit/VolumeMonitor.h"
#include "HalvexFixture.h"
#include "HalvexKit/ByteFormat.h"
#include "Platform/Preferences.h"

namespace orbel::halvex::test {

namespace {

struct HealthCase {
    double threshold;
    double freePercent;
    DiskHealth expected;
};

// GoogleTest finds this overload through the namespace of HealthCase and uses it to describe a
// failing parameter instead of dumping its bytes.
void PrintTo(const HealthCase& c, std::ostream* os) {
    *os << c.freePercent << "% free at threshold " << c.threshold;
}

class HealthBoundaries : public ::testing::TestWithParam<HealthCase> {};

TEST_P(HealthBoundaries, GradeTheFreeShareAgainstTheThresholdAndItsRoundedHalf) {
    const HealthCase& c = GetParam();
    VolumeInfo volume;
    volume.total = 1'000'000;
    // With a total of 1'000'000, one percent is 10'000 units. Adding 0.5 before the cast rounds to
    // the nearest unit, so 10.01 gives 100'100 even if the product lands just below it.
    volume.available = qint64(c.freePercent * 10'000 + 0.5);
    EXPECT_EQ(VolumeMonitor::health(volume, c.threshold), c.expected) << c.threshold << " " << c.freePercent;
}

// Both limits include their own value. At threshold 20 the critical limit is 10: 10.0 is critical,
// 10.01 is a warning, 20.0 is still a warning and 20.01 is ok. At 15 the half is 7.5 and rounds to
// 8, so 8.0 is critical and 8.01 is not.
INSTANTIATE_TEST_SUITE_P(
    Table, HealthBoundaries,
    ::testing::Values(HealthCase{20, 10.0, DiskHealth::critical}, HealthCase{20, 10.01, DiskHealth::warning},
                      HealthCase{20, 20.0, DiskHealth::warning}, HealthCase{20, 20.01, DiskHealth::ok},
                      // 2.5 rounds away from zero to 3.
                      HealthCase{5, 2.99, DiskHealth::critical}, HealthCase{5, 3.01, DiskHealth::warning},
                      HealthCase{15, 8.0, DiskHealth::critical}, HealthCase{15, 8.01, DiskHealth::warning},
                      HealthCase{50, 100.0, DiskHealth::ok}));

// The fraction is held between 0 and 1: 150 available of 100 would give -0.5 and reads 0, while
// -50 would give 1.5 and reads 1. A zero total must be answered before any division.
TEST(VolumeInfoTest, AVolumeWithoutCapacityIsEmptyAndOverfullIsFull) {
    EXPECT_EQ((VolumeInfo{.total = 0, .available = 5}.usedFraction()), 0);
    EXPECT_EQ((VolumeInfo{.total = 100, .available = 150}.usedFraction()), 0);
    EXPECT_EQ((VolumeInfo{.total = 100, .available = -50}.usedFraction()), 1);
    // Without capacity there is no share to grade, so the volume counts as ok and raises no alert.
    EXPECT_EQ(VolumeMonitor::health(VolumeInfo{.total = 0, .available = 0}, 20), DiskHealth::ok);
}

struct CompactCase {
    qint64 bytes;
    const char* text;
};

void PrintTo(const CompactCase& c, std::ostream* os) {
    *os << c.bytes << " bytes";
}

class CompactSizes : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactSizes, UseDecimalUnitsAndBrazilianDigits) {
    EXPECT_EQ(ByteFormat::compact(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// The unit follows the unrounded byte count, so 999'999'999 stays in MB although it rounds to
// 1.000 there. Terabytes keep two decimals, gigabytes one below 100 and none from 100 on,
// megabytes none. The point groups thousands and the comma marks decimals; a negative size takes
// its unit from its magnitude.
INSTANTIATE_TEST_SUITE_P(
    Table, CompactSizes,
    ::testing::Values(CompactCase{999'999'999, "1.000 MB"}, CompactCase{1'000'000'000, "1,0 GB"},
                      CompactCase{12'345'000'000, "12,3 GB"}, CompactCase{100'000'000'000, "100 GB"},
                      CompactCase{245'100'000'000, "245 GB"}, CompactCase{1'000'000'000'000, "1,00 TB"},
                      CompactCase{1'234'567'890'123, "1,23 TB"}, CompactCase{512'000'000, "512 MB"},
                      CompactCase{-5'000'000, "-5 MB"}));

TEST(ByteFormatTest, PercentRoundsToAWholeNumber) {
    EXPECT_EQ(ByteFormat::percent(0.043), "4%");
    EXPECT_EQ(ByteFormat::percent(0.996), "100%");
    EXPECT_EQ(ByteFormat::percent(0.354), "35%");
}

} // namespace

class PreferencesTest : public HalvexTest {};

// Out-of-range numbers move to the nearest limit, 80 to 50 and 2 to 5, while a missing or
// non-numeric value gives 20. The integer 2 shows that a number need not be stored as a double.
TEST_F(PreferencesTest, StoredThresholdsAreClampedAndNonsenseGivesTheDefault) {
    const std::vector<std::pair<QVariant, double>> cases{
        {QVariant(), 20}, {80.0, 50}, {qint64(2), 5}, {QString("lots"), 20}, {35.0, 35}};
    for (const auto& [stored, expected] : cases) {
        // An invalid QVariant stands for a missing key, which is removed rather than stored as an
        // empty value.
        if (stored.isValid())
            context().defaults("halvex")->set("warningThreshold", stored);
        else
            context().defaults("halvex")->remove("warningThreshold");
        // A fresh object is built for each case, because the clamping happens on loading.
        const Preferences loaded(context());
        EXPECT_EQ(loaded.warningThreshold(), expected) << stored.toString().toStdString();
    }
}

TEST_F(PreferencesTest, FlagsDefaultToOnAndAStoredFalseStays) {
    EXPECT_TRUE(prefs().notificationsEnabled());
    EXPECT_TRUE(prefs().showSystemStats());
    context().defaults("halvex")->set("notificationsEnabled", false);
    context().defaults("halvex")->set("showSystemStats", false);
    // The second object reads the suite anew, so a stored false has to be told apart from a
    // missing key, which would mean on.
    const Preferences loaded(context());
    EXPECT_FALSE(loaded.notificationsEnabled());
    EXPECT_FALSE(loaded.showSystemStats());
}

TEST_F(PreferencesTest, SettersWriteThroughAndNoSelectionRemovesTheKey) {
    prefs().setSelectedVolumePath(QString("/media/usb"));
    prefs().setWarningThreshold(80);
    const auto suite = context().defaults("halvex");
    EXPECT_EQ(suite->string("selectedVolumePath"), QString("/media/usb"));
    // The setter keeps what it is given; only loading clamps.
    EXPECT_EQ(suite->real("warningThreshold"), 80);
    prefs().setSelectedVolumePath(std::nullopt);
    EXPECT_FALSE(suite->hasStoredValue("selectedVolumePath"));
}

class VolumeMonitorTest : public HalvexTest {
protected:
    // Creates the monitor on first use, so a test can arrange volumes, preferences and stored
    // records first. Later calls return the same object until m_monitor is reset.
    VolumeMonitor& monitor() {
        if (!m_monitor)
            m_monitor = std::make_unique<VolumeMonitor>(prefs());
        return *m_monitor;
    }
    // Changes the free space of the volume at this path and refreshes at once, which also runs the
    // alert check. The test volumes hold 1 TB, so one percent is 1e10 bytes. A path that matches
    // nothing still causes a refresh.
    void setFree(const QString& path, double freePercent) {
        for (auto& volume : sim.volumes->volumes) {
            if (volume.path == path)
                volume.available = qint64(freePercent * 1e10);
        }
        monitor().refresh();
    }
    QStringList postedTitles() const {
        QStringList titles;
        for (const auto& posted : sim.userNotifications->posted)
            titles << posted.title;
        return titles;
    }
    void TearDown() override {
        // The monitor was built on prefs(), so it must be gone before the base fixture is torn
        // down.
        m_monitor.reset();
        HalvexTest::TearDown();
    }

    std::unique_ptr<VolumeMonitor> m_monitor;
};

TEST_F(VolumeMonitorTest, SortsTheBootVolumeFirstThenNamesAsPeopleReadNumbers) {
    sim.volumes->volumes = {volumeWithFree("/media/a", "Disk 10", 50),
                            volumeWithFree("/media/b", "Disk 9", 50), volumeWithFree("/", "Zeta", 50, true),
                            volumeWithFree("/media/c", "alpha", 50)};
    QStringList names;
    for (const VolumeInfo& volume : monitor().volumes())
        names << volume.name;
    // "Zeta" leads only because it is the boot volume. The rest ignore case, which puts "alpha"
    // before "Disk", and compare digits as numbers, which puts 9 before 10.
    EXPECT_EQ(names, (QStringList{"Zeta", "alpha", "Disk 9", "Disk 10"}));
}

TEST_F(VolumeMonitorTest, LeavesOutVolumesWithoutCapacityAndNamesUnnamedOnesByTheirFolder) {
    auto noTotal = volumeWithFree("/media/x", "X", 50);
    noTotal.total.reset();
    auto empty = volumeWithFree("/media/y", "Y", 50);
    empty.total = 0;
    auto unnamed = volumeWithFree("/media/backup", "", 50);
    unnamed.name.reset();
    // An unknown total and a total of zero are both dropped, leaving only the unnamed volume.
    sim.volumes->volumes = {noTotal, empty, unnamed};
    ASSERT_EQ(monitor().volumes().size(), 1u);
    EXPECT_EQ(monitor().volumes().front().name, "backup");
    // Without a root flag only "/" is the boot volume; without the others, internal and fixed.
    EXPECT_FALSE(monitor().volumes().front().isBootVolume);
    EXPECT_FALSE(monitor().volumes().front().isExternal());
}

TEST_F(VolumeMonitorTest, PrimaryVolumeFallsBackFromTheSelectionToTheBootVolumeToTheFirst) {
    EXPECT_EQ(monitor().primaryVolume(), std::nullopt);
    sim.volumes->volumes = {volumeWithFree("/media/b", "B", 50), volumeWithFree("/media/a", "A", 50)};
    monitor().refresh();
    // The first volume means the first after sorting: B is listed first, yet A is chosen.
    EXPECT_EQ(monitor().primaryVolume()->id, "/media/a");
    sim.volumes->volumes.push_back(volumeWithFree("/", "Sistema", 50, true));
    monitor().refresh();
    EXPECT_EQ(monitor().primaryVolume()->id, "/");
    prefs().setSelectedVolumePath(QString("/media/b"));
    // No refresh stands between the new selection and this answer, so the selection is consulted
    // at the time of the call.
    EXPECT_EQ(monitor().primaryVolume()->id, "/media/b");
    prefs().setSelectedVolumePath(QString("/media/gone"));
    // A selection whose volume is not mounted is passed over in favour of the boot volume.
    EXPECT_EQ(monitor().primaryVolume()->id, "/");
}

TEST_F(VolumeMonitorTest, AlertsOnEachWorseningOnceAndRecordsImprovementsSilently) {
    sim.volumes->volumes = {volumeWithFree("/media/x", "Backup", 50)};
    // The first check happens here at 50% free, so the later drops are measured from ok.
    monitor();
    setFree("/media/x", 15);
    setFree("/media/x", 15);
    setFree("/media/x", 9);
    // With the default threshold of 20 the grades run ok, warning, warning, critical, ok, warning.
    // Only the three steps downward post. This silent return to ok must still be recorded, or the
    // warning at 19% would look like an improvement on critical and stay quiet.
    setFree("/media/x", 50);
    setFree("/media/x", 19);
    ASSERT_EQ(sim.userNotifications->posted.size(), 3u);
    const auto& warning = sim.userNotifications->posted[0];
    // The identifier joins the volume's path and its grade, 1 for warning and 2 for critical.
    EXPECT_EQ(warning.identifier, "halvex./media/x.1");
    EXPECT_EQ(warning.title, "Pouco espaço em Backup");
    EXPECT_EQ(warning.body, "Restam 150,00 GB de 1,00 TB (15% livre).");
    EXPECT_FALSE(warning.sound);
    const auto& critical = sim.userNotifications->posted[1];
    EXPECT_EQ(critical.identifier, "halvex./media/x.2");
    EXPECT_EQ(critical.title, "Disco quase cheio: Backup");
    EXPECT_TRUE(critical.sound);
    EXPECT_EQ(sim.userNotifications->posted[2].identifier, "halvex./media/x.1");
    // The record holds the last grade for each path, here the warning reached at 19%.
    EXPECT_EQ(context().defaults("halvex")->dictionary("notifiedHealth"),
              (QVariantMap{{"/media/x", qint64(1)}}));
}

TEST_F(VolumeMonitorTest, AJumpStraightToCriticalPostsOnlyTheCriticalAlert) {
    sim.volumes->volumes = {volumeWithFree("/", "Sistema", 50, true)};
    monitor();
    // From ok to 4% skips the warning range; one check posts at most the alert for the grade it
    // finds.
    setFree("/", 4);
    ASSERT_EQ(sim.userNotifications->posted.size(), 1u);
    EXPECT_EQ(sim.userNotifications->posted[0].identifier, "halvex./.2");
}

TEST_F(VolumeMonitorTest, SwitchedOffOrUnauthorisedAlertsKeepTheRecordUntilTheyCanBeShown) {
    sim.volumes->volumes = {volumeWithFree("/media/x", "Backup", 50)};
    prefs().setNotificationsEnabled(false);
    monitor();
    setFree("/media/x", 5);
    EXPECT_TRUE(sim.userNotifications->posted.empty());
    // Nothing is recorded for an alert that was not shown. Had the grade been stored here, the
    // refreshes below would find no worsening and the alert would be lost.
    EXPECT_FALSE(context().defaults("halvex")->hasStoredValue("notifiedHealth"));

    prefs().setNotificationsEnabled(true);
    sim.userNotifications->authorized = false;
    monitor().refresh();
    EXPECT_TRUE(sim.userNotifications->posted.empty());
    // The permission is asked at every check, so a later grant is honoured.
    sim.userNotifications->authorized = true;
    monitor().refresh();
    EXPECT_EQ(postedTitles(), QStringList{"Disco quase cheio: Backup"});
}

TEST_F(VolumeMonitorTest, AStoredRecordSilencesARemountAtTheSameLevelAndABadOneIsIgnored) {
    // Grade 2 for x matches its 5% free, so there is nothing new to say. Grade 7 for y lies
    // outside the known grades.
    preloadSettings({{"notifiedHealth", QVariantMap{{"/media/x", qint64(2)}, {"/media/y", qint64(7)}}}});
    sim.volumes->volumes = {volumeWithFree("/media/x", "X", 5), volumeWithFree("/media/y", "Y", 50)};
    monitor();
    EXPECT_TRUE(sim.userNotifications->posted.empty());

    m_monitor.reset();
    // The record is replaced while no monitor exists, so the next one starts from it. The text "2"
    // is not accepted as a number, x counts as never reported, and its critical grade is posted.
    context().defaults("halvex")->set("notifiedHealth", QVariantMap{{"/media/x", QString("2")}});
    monitor();
    EXPECT_EQ(postedTitles(), QStringList{"Disco quase cheio: X"});
}

TEST_F(VolumeMonitorTest, RefreshesEveryTenSecondsOnlyWhileRunning) {
    monitor();
    const int afterCreation = sim.volumes->reads;
    EXPECT_EQ(afterCreation, 1);
    // The monitor already runs from its creation, so this resume neither reads again nor adds a
    // second timer.
    monitor().resume();
    EXPECT_EQ(sim.volumes->reads, afterCreation);
    EXPECT_EQ(sim.scheduler->repeatingIntervals(), std::vector<double>{10});
    sim.scheduler->advance(platform::Duration(10));
    EXPECT_EQ(sim.volumes->reads, afterCreation + 1);
    monitor().pause();
    sim.scheduler->advance(platform::Duration(60));
    EXPECT_EQ(sim.volumes->reads, afterCreation + 1);
    monitor().resume();
    // After a real pause, resume reads at once instead of leaving old figures up for another ten
    // seconds.
    EXPECT_EQ(sim.volumes->reads, afterCreation + 2);
}

} // namespace orbel::halvex::test
