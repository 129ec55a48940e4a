#include "Platform/Linux/LinuxApplication.h"
#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Sim/SimLog.h"

#include "tests/support/PrivateSessionBus.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

// Each launch is its own connection to a private session bus, as separate processes would be.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "needs dbus-daemon";
        ASSERT_TRUE(m_bus.start());
    }
    std::unique_ptr<LinuxApplication> launch(const QString& bundleId) {
        const QString connection = QString("orbel-launch-%1").arg(m_launches++);
        return std::make_unique<LinuxApplication>(m_windows, m_log, bundleId, m_bus.connect(connection));
    }

    test::PrivateSessionBus m_bus;
    std::shared_ptr<LinuxOwnWindows> m_windows = std::make_shared<LinuxOwnWindows>();
    std::shared_ptr<sim::SimLog> m_log = std::make_shared<sim::SimLog>();
    int m_launches = 0;
};

TEST_F(SingleInstanceTest, OneInstanceRunsPerBundleIdAndALaterLaunchHandsItOver) {
    auto release = launch("br.com.tavrin.orbel");
    auto debug = launch("br.com.tavrin.orbel.debug");
    QList<QUrl> releaseLinks, debugLinks;
    int reopens = 0;
    release->onOpenURLs = [&](const QList<QUrl>& urls, std::optional<qint64>) { releaseLinks += urls; };
    release->onReopen = [&] { ++reopens; };
    debug->onOpenURLs = [&](const QList<QUrl>& urls, std::optional<qint64>) { debugLinks += urls; };
    EXPECT_TRUE(release->claimSingleInstance({}));
    EXPECT_TRUE(debug->claimSingleInstance({}));

    auto second = launch("br.com.tavrin.orbel");
    EXPECT_FALSE(second->claimSingleInstance({"https://example.org/a"}));
    EXPECT_EQ(releaseLinks, QList<QUrl>{QUrl("https://example.org/a")});
    EXPECT_TRUE(debugLinks.isEmpty());

    auto third = launch("br.com.tavrin.orbel");
    EXPECT_FALSE(third->claimSingleInstance({}));
    EXPECT_EQ(reopens, 1);

    // Once the instance has ended, the next launch is the instance.
    release.reset();
    auto fourth = launch("br.com.tavrin.orbel");
    EXPECT_TRUE(fourth->claimSingleInstance({}));
}

// What a second start does before anything else: a bare call on a connection of its own, which
// says when there is no instance to hand over to, so that the start becomes it.
TEST_F(SingleInstanceTest, AHandOverReachesTheRunningInstanceOrFindsNone) {
    QDBusConnection probe = m_bus.connect("orbel-second-start");
    EXPECT_EQ(LinuxApplication::handOver(probe, "br.com.tavrin.orbel", {"https://example.org/a"}),
              HandOver::noInstance);

    auto instance = launch("br.com.tavrin.orbel");
    QList<QUrl> links;
    int reopens = 0;
    instance->onOpenURLs = [&](const QList<QUrl>& urls, std::optional<qint64>) { links += urls; };
    instance->onReopen = [&] { ++reopens; };
    ASSERT_TRUE(instance->claimSingleInstance({}));
    EXPECT_EQ(LinuxApplication::handOver(probe, "br.com.tavrin.orbel", {"https://example.org/b"}),
              HandOver::handed);
    EXPECT_EQ(links, QList<QUrl>{QUrl("https://example.org/b")});
    EXPECT_EQ(LinuxApplication::handOver(probe, "br.com.tavrin.orbel", {}), HandOver::handed);
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(LinuxApplication::handOver(probe, "br.com.tavrin.orbel.debug", {"https://example.org/c"}),
              HandOver::noInstance);
    EXPECT_EQ(links.size(), 1);
}

} // namespace
} // namespace orbel::platform::linuxbackend
