/*
 * Drives the disk tool through simulated volumes, preferences, statistics and time, and checks
 * what a user would see: the tray icon and its tooltip, the popover, the menu panel and the
 * settings page. The fixture builds the tool without starting it, so a test can change volumes or
 * preferences first. Volume changes reach the interface at the next timed refresh, while
 * preference changes apply at once. Tests therefore advance the scheduler for the former and run
 * Qt's event loop where widgets are replaced or shown later.
 */
#include "HalvexKit/HalvexTool.h"
#include "HalvexFixture.h"
#include "HalvexKit/DiskPanelView.h"
#include "HalvexKit/DiskPopover.h"
#include "HalvexKit/HalvexSettingsView.h"
#include "HalvexKit/MenuPanelView.h"
#include "HalvexKit/StatsRow.h"
#include "HalvexKit/SystemStats.h"
#include "HalvexKit/UsageBar.h"
#include "HalvexKit/VolumeMonitor.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QRegularExpression>

#include <map>

namespace orbel::halvex::test {

namespace {

// An absent rate means there is no reading yet, which is shown as a dash and kept apart from a
// measured zero.
struct RateCase {
    std::optional<double> rate;
    const char* text;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << (c.rate ? std::to_string(*c.rate) : "none");
}

class RateTexts : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTexts, ShowKilobytesWholeAndMegabytesWithACommaDecimal) {
    EXPECT_EQ(DiskPanelView::rateText(GetParam().rate), QString::fromUtf8(GetParam().text));
}

// Units are powers of 1000, and kilobytes are cut rather than rounded: 999 bytes give 0 KB and
// 999'999 give 999 KB. Rounding would show "1000 KB/s" just below the point where megabytes take
// over.
INSTANTIATE_TEST_SUITE_P(Table, RateTexts,
                         ::testing::Values(RateCase{std::nullopt, "—"}, RateCase{999, "0 KB/s"},
                                           RateCase{1000, "1 KB/s"}, RateCase{512'400, "512 KB/s"},
                                           RateCase{999'999, "999 KB/s"}, RateCase{1'000'000, "1,0 MB/s"},
                                           RateCase{1'500'000, "1,5 MB/s"}));

TEST(StatsTextTest, CpuRoundsHalvesAwayFromZero) {
    EXPECT_EQ(DiskPanelView::cpuText(std::nullopt), "—");
    EXPECT_EQ(DiskPanelView::cpuText(0.854), "85%");
    // 86.5 goes up to 87; rounding halves to the even number would give 86.
    EXPECT_EQ(DiskPanelView::cpuText(0.865), "87%");
}

TEST(SettingsTextTest, TheRedLevelIsHalfTheThresholdRounded) {
    EXPECT_EQ(HalvexSettingsView::criticalDetail(20), "Vermelho abaixo de 10% livre.");
    // Half of 25 is 12.5 and becomes 13, and below half of 5, 2.5, becomes 3. Integer division
    // would give 12 and 2.
    EXPECT_EQ(HalvexSettingsView::criticalDetail(25), "Vermelho abaixo de 13% livre.");
    EXPECT_EQ(HalvexSettingsView::criticalDetail(5), "Vermelho abaixo de 3% livre.");
    EXPECT_EQ(HalvexSettingsView::criticalDetail(50), "Vermelho abaixo de 25% livre.");
}

} // namespace

class HalvexToolTest : public HalvexTest {
protected:
    void SetUp() override {
        HalvexTest::SetUp();
        platform::MountedVolume root = volumeWithFree("/", "Sistema", 50, true);
        root.total = 1'000'000'000'000;
        root.available = 500'000'000'000;
        platform::MountedVolume pen = volumeWithFree("/media/pen", "Pendrive", 60);
        // The one removable volume of the three. The eject button and the places in the lists
        // depend on this flag.
        pen.isRemovable = true;
        platform::MountedVolume data = volumeWithFree("/srv/data", "Dados", 70);
        sim.volumes->volumes = {root, pen, data};
        // Built but not started, so that a test can still prepare volumes and preferences before
        // the first reading.
        tool = std::make_unique<HalvexTool>(context());
    }
    void TearDown() override {
        tool.reset();
        HalvexTest::TearDown();
    }
    platform::sim::SimStatusItem* item() {
        // The shell's own item is not made in these tests: the only one is the tool's.
        const auto items = sim.statusItems->items();
        return items.empty() ? nullptr : items.back();
    }
    // The panel hands over the action it wants done after closing, and the fixture keeps it in
    // dismissed instead of running it. A test can then look at the state on both sides of the
    // close.
    std::unique_ptr<QWidget> panel() {
        return std::unique_ptr<QWidget>(
            tool->makeMenuPanel([this](std::function<void()> action) { dismissed = std::move(action); }));
    }

    std::unique_ptr<HalvexTool> tool;
    std::function<void()> dismissed;
};

TEST_F(HalvexToolTest, StartAndStopAreIdempotentAndOwnTheStatusItemAndTheTimer) {
    tool->start();
    tool->start();
    EXPECT_EQ(sim.statusItems->items().size(), 1u);
    // A single interval after two starts shows that the second one added no timer.
    EXPECT_EQ(sim.scheduler->repeatingIntervals(), std::vector<double>{VolumeMonitor::kRefreshSeconds});
    tool->stop();
    tool->stop();
    EXPECT_TRUE(sim.statusItems->items().empty());
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
}

TEST_F(HalvexToolTest, TheSettingsPageOfAStoppedToolReadsTheVolumesOnceAndLeavesNoTimer) {
    std::unique_ptr<QWidget> page(tool->makeSettingsView());
    EXPECT_EQ(sim.volumes->reads, 1);
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
    tool->start();
    // The page's own reading does not stand in for the one at the start, so the count goes from 1
    // to 2.
    EXPECT_EQ(sim.volumes->reads, 2);
    EXPECT_FALSE(sim.scheduler->repeatingIntervals().empty());
}

TEST_F(HalvexToolTest, TheLabelFollowsTheShownVolumeItsHealthAndTheThresholdAtOnce) {
    tool->start();
    ASSERT_NE(item(), nullptr);
    EXPECT_EQ(item()->toolTip, "Disco — Sistema: 500 GB livres");
    // A mask icon is one the desktop may recolour to suit its theme. An orange figure has to keep
    // its colour and so is not a mask.
    EXPECT_TRUE(item()->icon.isMask());

    tool->prefs().setSelectedVolumePath(QString("/media/pen"));
    EXPECT_EQ(item()->toolTip, "Disco — Pendrive: 600 GB livres");
    // 60% free turns orange as soon as the threshold passes it.
    tool->prefs().setWarningThreshold(60);
    EXPECT_FALSE(item()->icon.isMask());

    // The selected volume goes: the label falls back to the boot volume at the next refresh.
    sim.volumes->volumes.erase(sim.volumes->volumes.begin() + 1);
    sim.scheduler->advance(platform::Duration(VolumeMonitor::kRefreshSeconds));
    EXPECT_EQ(item()->toolTip, "Disco — Sistema: 500 GB livres");
}

TEST_F(HalvexToolTest, ARefreshThatLeavesTheShownTextAloneDoesNotDrawTheLabelAgain) {
    tool->start();
    // Qt gives new icon contents a new cache key, so an equal key later means that the icon was
    // not replaced.
    const qint64 drawn = item()->icon.cacheKey();
    // A few bytes less free: still "500 GB".
    *sim.volumes->volumes[0].available -= 4096;
    sim.scheduler->advance(platform::Duration(VolumeMonitor::kRefreshSeconds));
    // Shows that the refresh did take in the new value; otherwise the unchanged icon below would
    // prove nothing.
    EXPECT_EQ(tool->monitor().volumes().front().available, 500'000'000'000 - 4096);
    EXPECT_EQ(item()->icon.cacheKey(), drawn);

    sim.volumes->volumes[0].available = 400'000'000'000;
    sim.scheduler->advance(platform::Duration(VolumeMonitor::kRefreshSeconds));
    EXPECT_NE(item()->icon.cacheKey(), drawn);
    EXPECT_EQ(item()->toolTip, "Disco — Sistema: 400 GB livres");

    // Started again, the new item is drawn even though the text is the same.
    tool->stop();
    tool->start();
    EXPECT_FALSE(item()->icon.isNull());
    EXPECT_EQ(item()->toolTip, "Disco — Sistema: 400 GB livres");
}

// The height in pixels of what is drawn (alpha above a half) in the icon as a 22 px tray shows it.
int inkHeight(const QIcon& icon) {
    const QImage shown = icon.pixmap(QSize(22, 22), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    int top = shown.height(), bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qAlpha(shown.pixel(x, y)) > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return bottom < top ? 0 : bottom - top + 1;
}

TEST_F(HalvexToolTest, TheTrayIconShowsTheFreeSpaceAsLargeAsItsSquareAllows) {
    // Three digits, a decimal comma, and an orange figure.
    for (const qint64 free : {qint64(500'000'000'000), qint64(12'300'000'000), qint64(1'250'000'000'000)}) {
        sim.volumes->volumes[0].total = 2'000'000'000'000;
        sim.volumes->volumes[0].available = free;
        // The tool is stopped before each change and started after it, so each figure is drawn on
        // a new status item from a fresh reading.
        tool->stop();
        // 12.3 GB of 2 TB is about 0.6%, under the threshold of 20, which makes that figure
        // orange. The others have 25% and 62.5% free and stay above 10.
        tool->prefs().setWarningThreshold(free < 100'000'000'000 ? 20 : 10);
        tool->start();
        SCOPED_TRACE(item()->toolTip.toStdString());
        EXPECT_GE(inkHeight(item()->icon), 8);
    }
}

// The bands of rows with ink (alpha above a half) in the icon as a 22 px tray shows it, top down.
std::vector<std::pair<int, int>> inkBands(const QIcon& icon) {
    const QImage shown = icon.pixmap(QSize(22, 22), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < shown.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < shown.width() && !ink; ++x)
            ink = qAlpha(shown.pixel(x, y)) > 128;
        // A row opens a new band unless the last one ended on the row just above; otherwise it
        // only moves that band's end.
        if (ink && (bands.empty() || bands.back().second != y - 1))
            bands.emplace_back(y, y);
        else if (ink)
            bands.back().second = y;
    }
    return bands;
}

TEST_F(HalvexToolTest, AFigureNotInGigabytesShowsItsUnitUnderItInTheSquare) {
    struct Case {
        qint64 free;
        int bands;
    };
    // 600 MB, 600 GB, 1,50 TB free of 2 TB.
    std::map<qint64, QImage> unitBands;
    // Gigabytes are the unit left unsaid, so 600 GB has one band while megabytes and terabytes
    // need a second.
    for (const Case c : {Case{600'000'000, 2}, Case{600'000'000'000, 1}, Case{1'500'000'000'000, 2}}) {
        sim.volumes->volumes[0].total = 2'000'000'000'000;
        sim.volumes->volumes[0].available = c.free;
        tool->stop();
        tool->prefs().setWarningThreshold(5);
        tool->start();
        SCOPED_TRACE(item()->toolTip.toStdString());
        const auto bands = inkBands(item()->icon);
        // Must stop the test on a mismatch, since the lines below take the first and last band and
        // would fail on an empty list.
        ASSERT_EQ(int(bands.size()), c.bands);
        // The figure stays the larger part of the square.
        EXPECT_GE(bands.front().second - bands.front().first + 1, 8);
        if (c.bands == 2) {
            const QImage shown = item()->icon.pixmap(QSize(22, 22), 1.0).toImage();
            // Cuts out everything from the top of the unit's band to the bottom edge, leaving the
            // figure out of the comparison.
            unitBands[c.free] = shown.copy(0, bands.back().first, 22, 22 - bands.back().first);
        }
    }
    // Megabytes and terabytes are told apart.
    EXPECT_NE(unitBands[600'000'000], unitBands[1'500'000'000'000]);
}

TEST_F(HalvexToolTest, WithoutVolumesTheLabelIsADash) {
    sim.volumes->volumes.clear();
    tool->start();
    EXPECT_EQ(item()->toolTip, "Disco");
    EXPECT_TRUE(item()->icon.isMask());
}

TEST_F(HalvexToolTest, TheStatusItemTogglesAFreshPopoverAndStoppingClosesIt) {
    tool->start();
    item()->click();
    ASSERT_NE(tool->popover(), nullptr);
    EXPECT_TRUE(tool->popover()->isShown());
    const int reads = sim.volumes->reads;
    item()->click();
    EXPECT_FALSE(tool->popover()->isShown());
    item()->click();
    EXPECT_TRUE(tool->popover()->isShown());
    // Of the two clicks since the count was taken, the closing one reads nothing and the opening
    // one reads once, so a reopened popover starts from current volumes.
    EXPECT_EQ(sim.volumes->reads, reads + 1);
    tool->stop();
    // Closing by click leaves the popover object in place, hidden; stopping the tool removes it.
    EXPECT_EQ(tool->popover(), nullptr);
}

TEST_F(HalvexToolTest, APopoverRowPinsItsVolume) {
    tool->start();
    item()->click();
    auto* view = tool->popover()->findChild<MenuPanelView*>();
    ASSERT_NE(view, nullptr);
    QList<QWidget*> rows = view->rows();
    // The rows come as the boot volume, then the fixed disk, then the removable one, so index 1 is
    // /srv/data although the pen drive was added before it.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->toolTip(), "Já exibido no ícone");
    EXPECT_EQ(rows[1]->toolTip(), "Clique para exibir este volume no ícone");
    static_cast<QAbstractButton*>(rows[1])->click();
    EXPECT_EQ(tool->prefs().selectedVolumePath(), QString("/srv/data"));
    // Lets the view take in the new selection. The rows are then fetched again, because the old
    // pointers may belong to widgets that were replaced.
    QCoreApplication::processEvents();
    rows = view->rows();
    EXPECT_EQ(rows[1]->toolTip(), "Já exibido no ícone");
}

TEST_F(HalvexToolTest, ThePanelListsThePrimaryVolumeFirstAndAtMostThree) {
    sim.volumes->volumes.push_back(volumeWithFree("/srv/e", "E", 50));
    sim.volumes->volumes.push_back(volumeWithFree("/srv/f", "F", 50));
    tool->prefs().setSelectedVolumePath(QString("/srv/f"));
    tool->start();
    QStringList ids;
    for (const VolumeInfo& volume : DiskPanelView::ordered(tool->monitor()))
        ids << volume.id;
    // The chosen volume leads, the boot volume follows, then the fixed disks, with the removable
    // one last. That is why the pen drive falls outside the three shown.
    EXPECT_EQ(ids, (QStringList{"/srv/f", "/", "/srv/data", "/srv/e", "/media/pen"}));
    const auto block = panel();
    QStringList shown;
    for (const QString& id : ids) {
        // A volume's line carries its id as object name, so finding the name means that the volume
        // is shown.
        if (block->findChild<QWidget*>(id))
            shown << id;
    }
    EXPECT_EQ(shown, (QStringList{"/srv/f", "/", "/srv/data"}));
}

TEST_F(HalvexToolTest, OnlyExternalVolumesGetAnEjectButtonWhichEjectsAfterThePanelCloses) {
    tool->start();
    const auto block = panel();
    QStringList ejectTips;
    QAbstractButton* ejectPen = nullptr;
    for (auto* button : block->findChildren<QAbstractButton*>()) {
        if (button->toolTip().startsWith("Ejetar ")) {
            ejectTips << button->toolTip();
            ejectPen = button;
        }
    }
    EXPECT_EQ(ejectTips, QStringList{"Ejetar Pendrive"});
    ASSERT_NE(ejectPen, nullptr);
    ejectPen->click();
    // The click only hands over the action. The eject waits for the panel to close, so its alert
    // does not compete with an open menu.
    EXPECT_TRUE(sim.volumes->ejectRequests.isEmpty());
    ASSERT_TRUE(dismissed);
    dismissed();
    EXPECT_EQ(sim.volumes->ejectRequests, QStringList{"/media/pen"});
}

TEST_F(HalvexToolTest, TheStatisticsRowSamplesWhileShownAndGoesWithItsSetting) {
    sim.systemStatistics->used = 14'000'000'000;
    tool->start();
    auto block = panel();
    block->show();
    EXPECT_TRUE(tool->stats().isSampling());
    auto* row = block->findChild<StatsRow*>();
    ASSERT_NE(row, nullptr);
    // CPU use is the difference between two readings of the counters, so right after the first one
    // there is only a dash.
    EXPECT_EQ(row->cpuValue()->text(), "—");
    EXPECT_EQ(row->memoryValue()->text(), "14,0 GB");
    // 14 of 16 GB is above 85%: orange.
    EXPECT_EQ(row->memoryBar()->color(), theme::color(SystemColor::orange));

    tool->prefs().setShowSystemStats(false);
    EXPECT_FALSE(tool->stats().isSampling());
    // The row is removed with deleteLater, and this delivers those deletions now. Without it the
    // search below could still find the old row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(block->findChild<StatsRow*>(), nullptr);
    tool->prefs().setShowSystemStats(true);
    // Qt shows a widget added to a shown one once control is back in the event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tool->stats().isSampling());
    // Destroying the panel must end the sampling too, or the statistics would go on being read
    // with nobody looking.
    block.reset();
    EXPECT_FALSE(tool->stats().isSampling());
}

TEST_F(HalvexToolTest, AVolumeWhoseFreeSpaceMovesLeavesTheStatisticsRowAndItsReadingsAlone) {
    sim.systemStatistics->ticks = platform::CpuTicks{100, 100, 100, 0};
    tool->start();
    auto block = panel();
    block->show();
    auto* row = block->findChild<StatsRow*>();
    ASSERT_NE(row, nullptr);
    // The counters grow by 30, 10, 60 and 0, which is 100 in all. The third is idle time, so the
    // busy share is (30 + 10) / 100, or 40%.
    sim.systemStatistics->ticks = platform::CpuTicks{130, 110, 160, 0};
    sim.scheduler->advance(platform::Duration(SystemStats::kSampleSeconds));
    ASSERT_EQ(row->cpuValue()->text(), "40%");

    // The root volume's free space moves: its line follows, the meters keep their figures.
    sim.volumes->volumes[0].available = 400'000'000'000;
    sim.scheduler->advance(platform::Duration(VolumeMonitor::kRefreshSeconds));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same pointer means the row was kept and not rebuilt. A new one would have lost the
    // earlier reading and gone back to a dash.
    EXPECT_EQ(block->findChild<StatsRow*>(), row);
    EXPECT_EQ(row->cpuValue()->text(), "40%");
    EXPECT_TRUE(tool->stats().isSampling());
    QStringList texts;
    for (auto* label : block->findChild<QWidget*>("/")->findChildren<KitLabel*>())
        texts << label->text();
    // The anchored pattern asks for exactly one label that starts with the new figure, which also
    // rules out an old line left beside the new one.
    EXPECT_EQ(texts.filter(QRegularExpression("^400 GB livres de ")).size(), 1)
        << texts.join(" | ").toStdString();
}

TEST_F(HalvexToolTest, TheSettingsPickerOffersTheOtherVolumesAndNoSelectionMeansTheBootVolume) {
    std::unique_ptr<HalvexSettingsView> page(static_cast<HalvexSettingsView*>(tool->makeSettingsView()));
    QComboBox* picker = page->volumePicker()->picker();
    QStringList options;
    for (int i = 0; i < picker->count(); ++i)
        options << picker->itemText(i);
    // The boot volume is not offered under its name "Sistema": the first entry stands for it. The
    // other two come in display order, not in the order they were added.
    EXPECT_EQ(options, (QStringList{"Disco de inicialização", "Dados", "Pendrive"}));
    EXPECT_EQ(page->volumesSection()->rowCount(), 3);
    picker->setCurrentIndex(2);
    EXPECT_EQ(tool->prefs().selectedVolumePath(), QString("/media/pen"));
    picker->setCurrentIndex(0);
    // The first entry clears the stored path instead of saving "/", so the choice keeps meaning
    // the boot volume.
    EXPECT_EQ(tool->prefs().selectedVolumePath(), std::nullopt);
    // Changed while the page is open, to show that the text follows the preference without the
    // page being built again.
    tool->prefs().setWarningThreshold(25);
    EXPECT_EQ(page->thresholdLabel()->detailLabel()->text(), "Vermelho abaixo de 13% livre.");
}

} // namespace orbel::halvex::test
