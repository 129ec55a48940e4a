#include "Platform/Linux/LinuxSystemShortcuts.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/SystemScreenshotShortcuts.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace orbel::vistrel {
namespace {

// Taking over and giving back GNOME Shell's own screenshot keys, with its schema compiled into the
// test's home and the values in a keyfile there.
class GnomeTakeoverTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        const QString schema = "/usr/share/glib-2.0/schemas/org.gnome.shell.gschema.xml";
        const QString compiler = QStandardPaths::findExecutable("glib-compile-schemas");
        if (compiler.isEmpty() || !QFile::exists(schema))
            GTEST_SKIP() << "needs glib-compile-schemas and gnome-shell-common";
        const QString schemas = home() + "/schemas";
        QDir().mkpath(schemas);
        ASSERT_TRUE(QFile::copy(schema, schemas + "/org.gnome.shell.gschema.xml"));
        ASSERT_EQ(QProcess::execute(compiler, {schemas}), 0);
        keyfile = home() + "/keyfile";
        store = std::make_shared<platform::linuxbackend::LinuxSystemShortcuts>(
            home() + "/foreign.plist", sim.log,
            platform::linuxbackend::GnomeScreenshotKeys::Options{schemas, keyfile});
        ASSERT_TRUE(store->usesDesktopKeys());
        platform::Services::set<platform::SystemShortcuts>(store);
    }
    QByteArray keyfileContents() const {
        QFile file(keyfile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString keyfile;
    std::shared_ptr<platform::linuxbackend::LinuxSystemShortcuts> store;
};

TEST_F(GnomeTakeoverTest, TakingOverSwitchesGnomesKeysOffAndGivingBackLeavesItsDefaults) {
    const QVariantMap pristine = store->read();
    AppSettings settings(context());
    EXPECT_TRUE(SystemScreenshotShortcuts::anyEnabled());

    settings.takeOverSystemShortcuts();
    EXPECT_FALSE(SystemScreenshotShortcuts::anyEnabled());
    const QByteArray off = keyfileContents();
    for (const char* key : {"\nscreenshot=[]", "\nshow-screenshot-ui=[]", "\nscreenshot-window=[]"})
        EXPECT_TRUE(off.contains(key)) << key;
    // Print names no key of ours: the tool keeps its own area, screen and window shortcuts.
    EXPECT_EQ(settings.values().shortcuts.at(CaptureAction::area), (Shortcut{Shortcut::Key{21}, 0x60000}));

    settings.giveBackSystemShortcuts();
    EXPECT_EQ(store->read(), pristine);
    EXPECT_FALSE(keyfileContents().contains("screenshot"));
}

} // namespace
} // namespace orbel::vistrel
