#include "Platform/KeyCodes.h"
#include "Platform/Linux/LinuxSystemShortcuts.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/SystemScreenshotShortcuts.h"
#include "tests/support/CompiledSchema.h"
#include "tests/support/SimTest.h"

#include <QFile>

namespace orbel::vistrel {
namespace {

// Taking over and giving back GNOME Shell's own screenshot keys, with its schema compiled into the
// test's home and the values in a keyfile there.
class GnomeTakeoverTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (!test::schemaCompilable("org.gnome.shell"))
            GTEST_SKIP() << "needs glib-compile-schemas and gnome-shell-common";
        const QString schemas = home() + "/schemas";
        ASSERT_TRUE(test::compileSchema("org.gnome.shell", schemas));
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

TEST_F(GnomeTakeoverTest, GnomesPrintKeysGoToOurActionsAndComeBackOnGiveBack) {
    using namespace platform::ModifierFlag;
    const auto print = [](platform::ModifierFlags modifiers) {
        return Shortcut{Shortcut::Key{platform::KeyCode::printScreen}, modifiers};
    };
    const QVariantMap pristine = store->read();
    AppSettings settings(context());
    const ShortcutMap builtIn = settings.values().shortcuts;
    EXPECT_TRUE(SystemScreenshotShortcuts::anyEnabled());
    EXPECT_TRUE(SystemScreenshotShortcuts::conflictingEntry(print(0)));

    settings.takeOverSystemShortcuts();
    EXPECT_FALSE(SystemScreenshotShortcuts::anyEnabled());
    const QByteArray off = keyfileContents();
    for (const char* key : {"\nscreenshot=[]", "\nshow-screenshot-ui=[]", "\nscreenshot-window=[]"})
        EXPECT_TRUE(off.contains(key)) << key;
    // The keys GNOME no longer answers are ours: Print opens the capture panel, Shift+Print takes
    // the screen, Alt+Print a window; the element capture keeps its key, as GNOME has none.
    ShortcutMap taken = builtIn;
    taken.insert_or_assign(CaptureAction::area, print(0));
    taken.insert_or_assign(CaptureAction::screen, print(shift));
    taken.insert_or_assign(CaptureAction::window, print(option));
    EXPECT_EQ(settings.values().shortcuts, taken);
    EXPECT_EQ(settings.values().shortcuts.at(CaptureAction::element),
              (Shortcut{Shortcut::Key{22}, control | shift}));

    settings.giveBackSystemShortcuts();
    EXPECT_EQ(store->read(), pristine);
    EXPECT_FALSE(keyfileContents().contains("screenshot"));
    // GNOME answers Print again, and every action is back on its own key.
    EXPECT_EQ(settings.values().shortcuts, builtIn);
}

} // namespace
} // namespace orbel::vistrel
