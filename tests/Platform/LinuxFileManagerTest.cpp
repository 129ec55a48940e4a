#include "Platform/Linux/LinuxFileManager.h"
#include "Platform/Sim/SimLog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {

// A file manager on the bus that only writes down what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

namespace {

using orbel::test::waitFor;

// A private session bus for the test, so nothing reaches the user's own file manager.
class LinuxFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "needs dbus-daemon";
        ASSERT_TRUE(m_bus.start());
        m_client = std::make_unique<QDBusConnection>(m_bus.connect("orbel-test-client"));
        m_service = std::make_unique<QDBusConnection>(m_bus.connect("orbel-test-service"));
        ASSERT_TRUE(m_client->isConnected());
        ASSERT_TRUE(m_service->isConnected());

        // The stand-in for xdg-open writes down the folder it was given.
        m_opened = m_dir.path() + "/opened";
        m_opener = m_dir.path() + "/opener";
        QFile script(m_opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + m_opened + "'\n").toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    }
    LinuxFileManager manager() {
        return LinuxFileManager(std::make_shared<sim::SimLog>(), {*m_client, m_opener, 2000, {}, {}});
    }
    QString opened() const {
        QFile file(m_opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::PrivateSessionBus m_bus;
    QTemporaryDir m_dir;
    QString m_opener;
    QString m_opened;
    std::unique_ptr<QDBusConnection> m_client;
    std::unique_ptr<QDBusConnection> m_service;
};

TEST_F(LinuxFileManagerTest, TheFileManagerOnTheBusIsAskedToSelectTheItems) {
    FakeFileManager fake;
    ASSERT_TRUE(m_service->registerObject(LinuxFileManager::kPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(m_service->registerService(LinuxFileManager::kService));
    auto files = manager();
    files.revealAndSelect({"/tmp/Área de teste/../Área de teste/nota #1.txt"});
    ASSERT_TRUE(waitFor([&] { return !fake.shown.isEmpty(); }));
    EXPECT_EQ(fake.shown[0], QStringList{"file:///tmp/%C3%81rea%20de%20teste/nota%20%231.txt"});
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(LinuxFileManagerTest, WithoutAFileManagerTheFoldersAreOpenedInstead) {
    auto files = manager();
    files.revealAndSelect({"/tmp/a b/one.txt", "/tmp/a b/two.txt", "/srv/-x/three"});
    ASSERT_TRUE(waitFor([&] { return opened().count('\n') == 2; }));
    EXPECT_EQ(opened(), "/tmp/a b\n/srv/-x\n");
}

} // namespace
} // namespace orbel::platform::linuxbackend

#include "LinuxFileManagerTest.moc"
