#include "Platform/Linux/LinuxFileManager.h"
#include "Platform/Sim/SimLog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {

// A file manager on the bus that only writes down what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry for each call, so its size counts the calls and an entry holds the URIs of one
    // call.
    QList<QStringList> shown;

public slots:
    // The unnamed string has to stay: the slot's parameters are its D-Bus signature, and the call
    // carries a list and a string.
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

// A file manager as Nautilus behaves: ShowItems opens a window for a folder no window shows
// (listed in OpenWindowsWithLocations only once the test lets it settle) and selects in the
// window that shows it otherwise.
class WindowedFileManager : public QDBusVirtualObject {
public:
    // Each window's object path with the locations it shows; a "Get" call answers with this map.
    QMap<QString, QStringList> windows;
    // Folders whose window was opened but is not in the map yet. They still count as open, so a
    // second request for one opens no further window.
    QStringList unsettled;
    QList<QStringList> shown;
    int windowsOpened = 0;

    void settle() {
        // The number comes from the size before the insert: starting from an empty map, the first
        // folder becomes window/1 and the next window/2.
        for (const QString& location : unsettled)
            windows.insert(QString("/org/gnome/Nautilus/window/%1").arg(windows.size() + 1), {location});
        unsettled.clear();
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "Get") {
            QDBusMessage reply = message.createReply();
            // A property's value travels inside a D-Bus variant, and the map can be sent only once
            // its type is registered, which serve() does.
            reply << QVariant::fromValue(QDBusVariant(QVariant::fromValue(windows)));
            connection.send(reply);
            return true;
        }
        if (message.member() != "ShowItems")
            return false;
        const QStringList uris = message.arguments().value(0).toStringList();
        shown.append(uris);
        const QString folder =
            QUrl(uris.value(0)).adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).toString();
        bool open = unsettled.contains(folder);
        for (const QStringList& locations : windows)
            open = open || locations.contains(folder);
        if (!open) {
            ++windowsOpened;
            unsettled << folder;
        }
        connection.send(message.createReply());
        return true;
    }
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
        // Appends each argument on a line of its own, so the number of newlines in the log is the
        // number of folders opened.
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + m_opened + "'\n").toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    }
    LinuxFileManager manager(std::function<QStringList()> windowsFrontFirst = {}) {
        return LinuxFileManager(std::make_shared<sim::SimLog>(),
                                {*m_client, m_opener, 2000, {}, {}, std::move(windowsFrontFirst), 10});
    }
    bool serve(QDBusVirtualObject& fileManager) {
        qDBusRegisterMetaType<QMap<QString, QStringList>>();
        // The object is registered before the service name, so whoever sees the name on the bus
        // also finds the object behind it.
        return m_service->registerVirtualObject(LinuxFileManager::kPath, &fileManager) &&
               m_service->registerService(LinuxFileManager::kService);
    }
    // Empty as well when the log does not exist, which is the case until the opener has run.
    QString opened() const {
        QFile file(m_opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared before the connections, so it is destroyed after them.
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
    // The ".." is resolved and the rest percent-encoded; a bare "#" would start a URL fragment and
    // cut the name short, so it becomes %23.
    EXPECT_EQ(fake.shown[0], QStringList{"file:///tmp/%C3%81rea%20de%20teste/nota%20%231.txt"});
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(LinuxFileManagerTest, WithoutAFileManagerTheFoldersAreOpenedInstead) {
    auto files = manager();
    files.revealAndSelect({"/tmp/a b/one.txt", "/tmp/a b/two.txt", "/srv/-x/three"});
    // Three files lie in two folders, and each folder is opened once: two lines.
    ASSERT_TRUE(waitFor([&] { return opened().count('\n') == 2; }));
    EXPECT_EQ(opened(), "/tmp/a b\n/srv/-x\n");
}

// With several windows open, the folder is the one of the window in front.
TEST_F(LinuxFileManagerTest, TheFrontFolderIsTheFrontWindowsAmongSeveral) {
    WindowedFileManager fake;
    fake.windows = {{"/org/gnome/Nautilus/window/1", {"file:///tmp/um"}},
                    {"/org/gnome/Nautilus/window/2", {"file:///tmp/dois", "file:///tmp/aba"}}};
    ASSERT_TRUE(serve(fake));
    // Window paths from front to back, and the folder expected. window/2 shows two locations and
    // the first one is the answer; with no order known there is no answer, though windows are
    // open.
    const std::vector<std::pair<QStringList, std::optional<QString>>> cases{
        {{"/org/gnome/Nautilus/window/2", "/org/gnome/Nautilus/window/1"}, "/tmp/dois"},
        // The active window is another program's: the highest Nautilus window in the stack wins.
        {{"/org/other/window", "/org/gnome/Nautilus/window/1", "/org/gnome/Nautilus/window/2"}, "/tmp/um"},
        {{}, std::nullopt},
    };
    for (const auto& [order, expected] : cases) {
        auto files = manager([order] { return order; });
        // The outer optional says that the callback ran, the inner one is its answer, so "no
        // folder" can be told from "not answered yet".
        std::optional<std::optional<QString>> answer;
        files.frontFolder([&](std::optional<QString> folder) { answer = folder; });
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, expected) << order.join(", ").toStdString();
    }
}

// Thirty new files in a folder no window shows: one window, and the last file selected in it.
TEST_F(LinuxFileManagerTest, RevealsIntoOneFolderOpenOneWindowAndSelectInIt) {
    WindowedFileManager fake;
    ASSERT_TRUE(serve(fake));
    auto files = manager();
    for (int i = 1; i <= 30; ++i)
        files.revealAndSelect({QString("/tmp/novos/sem título %1.txt").arg(i)});
    // While the new window is not listed, the other reveals are held back; once it settles, a
    // single second call carries only file 30.
    ASSERT_TRUE(waitFor([&] { return fake.shown.size() == 1; }));
    fake.settle();
    ASSERT_TRUE(waitFor([&] { return fake.shown.size() == 2; }));
    EXPECT_EQ(fake.shown.last(), QStringList{"file:///tmp/novos/sem%20t%C3%ADtulo%2030.txt"});
    files.revealAndSelect({"/tmp/novos/mais um.txt"});
    ASSERT_TRUE(waitFor([&] { return fake.shown.size() == 3; }));
    EXPECT_EQ(fake.windowsOpened, 1);
    EXPECT_TRUE(opened().isEmpty());
}

} // namespace
} // namespace orbel::platform::linuxbackend

#include "LinuxFileManagerTest.moc"
