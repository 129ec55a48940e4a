#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/MainMenu.h"
#include "OrbelCore/MenuPanelState.h"
#include "OrbelCore/URLRouting.h"
#include "tests/support/SimTest.h"

namespace orbel {
namespace {

using namespace platform::ModifierFlag;

const KeyCombo kNewFile(45, control | option); // ⌃⌥N

// A settings model as a tool would have one; it counts its instances alive.
struct CountingModel {
    explicit CountingModel(AppContext& context) : suite(context.defaults("awake")) { ++alive; }
    ~CountingModel() { --alive; }
    static inline int alive = 0;
    std::shared_ptr<platform::PreferenceSuite> suite;
    int value = 0;
};

class AppContextTest : public test::SimTest {
protected:
    // Fills the fixture's context with one of everything a test could leave behind.
    void occupy() {
        ASSERT_TRUE(context().hotKeys().registerKey("newfile.menu", kNewFile, [] {}));
        context().setOpenSettingsHandler([this](const std::optional<QString>&) { ++settingsOpened; });
        context().urlRouting().setHandler([](const QUrl&, const URLRouting::Sender&) {});
        context().panelState().setPreviousApp(
            MenuPanelState::Application{"org.example.Editor", 77, "Editor"});
        context().mainMenu().install([] {});
        context().model<CountingModel>().value = 7;
    }

    int settingsOpened = 0;
};

TEST_F(AppContextTest, TwoContextsOnOnePlatformShareNothing) {
    occupy();
    AppContext other;
    EXPECT_TRUE(context().hotKeys().isInForce("newfile.menu"));
    EXPECT_FALSE(other.hotKeys().isInForce("newfile.menu"));
    other.openSettings(QString("awake"));
    EXPECT_EQ(settingsOpened, 0);
    EXPECT_FALSE(other.urlRouting().hasHandler());
    EXPECT_FALSE(other.panelState().previousApp().has_value());
    EXPECT_TRUE(other.mainMenu().menus().isEmpty());
    EXPECT_EQ(other.model<CountingModel>().value, 0);
    EXPECT_EQ(CountingModel::alive, 2);
    // The platform's suites are the same; only the objects over them are the context's own.
    EXPECT_EQ(other.defaults("awake"), context().defaults("awake"));
}

// Run in one process after the test above, this one sees whatever that one's fixture leaked.
TEST_F(AppContextTest, EveryTestStartsFromAnEmptyContext) {
    EXPECT_EQ(CountingModel::alive, 0);
    EXPECT_FALSE(context().hotKeys().isInForce("newfile.menu"));
    EXPECT_FALSE(context().urlRouting().hasHandler());
    EXPECT_FALSE(context().panelState().previousApp().has_value());
    EXPECT_TRUE(context().mainMenu().menus().isEmpty());
    EXPECT_EQ(context().model<CountingModel>().value, 0);
}

TEST_F(AppContextTest, AModelIsMadeOnceAndGoesWithItsContext) {
    {
        AppContext scoped;
        CountingModel& first = scoped.model<CountingModel>();
        EXPECT_EQ(&scoped.model<CountingModel>(), &first);
        EXPECT_EQ(first.suite->name(), "br.com.tavrin.orbel.awake");
        EXPECT_EQ(CountingModel::alive, 1);
    }
    EXPECT_EQ(CountingModel::alive, 0);
}

} // namespace
} // namespace orbel
