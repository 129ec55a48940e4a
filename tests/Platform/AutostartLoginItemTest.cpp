/*
 * Runs AutostartLoginItem on temporary folders: registering writes an entry file, status() judges
 * by that file, and unregistering removes it.
 */
#include "Platform/Linux/AutostartLoginItem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

TEST(AutostartLoginItemTest, RegisteringWritesAnEntryAndUnregisteringRemovesIt) {
    QTemporaryDir dir;
    // The autostart folder doesn't exist yet, so registering has to create it. The space in the
    // program's path is there to test the quoting: unquoted, Exec would read as /opt/Tavrin with
    // an argument.
    AutostartLoginItem item(dir.path() + "/autostart", "br.com.tavrin.orbel",
                            "/opt/Tavrin Orbel/tavrin-orbel");
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    ASSERT_TRUE(item.registerItem().ok);
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    QFile file(item.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray entry = file.readAll();
    EXPECT_TRUE(entry.contains("Exec=\"/opt/Tavrin Orbel/tavrin-orbel\"\n")) << entry.constData();
    file.close();

    ASSERT_TRUE(item.unregisterItem().ok);
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    // Removing an entry that is already gone counts as success.
    EXPECT_TRUE(item.unregisterItem().ok);
}

TEST(AutostartLoginItemTest, AnEntryTheUserSwitchedOffCountsAsOff) {
    QTemporaryDir dir;
    AutostartLoginItem item(dir.path(), "br.com.tavrin.orbel", "/usr/bin/tavrin-orbel");
    ASSERT_TRUE(item.registerItem().ok);
    QFile file(item.entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The entry still exists, so status() has to read its contents.
    file.write("Hidden=true\n");
    file.close();
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

TEST(AutostartLoginItemTest, AnUnwritableFolderIsReportedAsAnError) {
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where a parent folder is needed, so the folder can't be created.
    AutostartLoginItem item(dir.path() + "/file/autostart", "id", "/usr/bin/x");
    const Result result = item.registerItem();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
}

} // namespace
} // namespace orbel::platform::linuxbackend
