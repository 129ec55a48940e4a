/*
 * Sets up the simulated system behind `sim`, calls SystemPermission, and reads back titles,
 * grants, prompts and opened settings panes. The grant setters on sim.permissions play the user's
 * part, and its counters show what a call really asked of the system. Those counters add up within
 * a test, so an expected number depends on the calls before it unless the test resets it.
 * Observers hear of a changed grant when the scheduler is drained.
 */
#include "OrbelCore/SystemPermission.h"
#include "tests/support/SimTest.h"

namespace orbel {
namespace {

class SystemPermissionTest : public test::SimTest {};

const QString kAccessibilityPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
const QString kScreenCapturePane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

TEST_F(SystemPermissionTest, TitlesFollowTheSystemVersion) {
    struct Case {
        SystemPermission permission;
        int osMajor;
        QString title;
    };
    // The versions sit on both sides of each change of title: accessibility changes between 26 and
    // 27, screen recording between 14 and 15. The row for 26 checks that the later screen
    // recording title stays.
    const Case cases[] = {
        {SystemPermission::accessibility, 14, "Acessibilidade"},
        {SystemPermission::accessibility, 26, "Acessibilidade"},
        {SystemPermission::accessibility, 27, "Controle do Dispositivo e Acesso a Dados"},
        {SystemPermission::screenRecording, 14, "Gravação de Tela"},
        {SystemPermission::screenRecording, 15, "Gravação de Tela e Áudio do Sistema"},
        {SystemPermission::screenRecording, 26, "Gravação de Tela e Áudio do Sistema"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.permission.rawValue() + " on " + QString::number(c.osMajor)).toStdString());
        sim.appInfo->osMajor = c.osMajor;
        EXPECT_EQ(c.permission.title(), c.title);
    }
}

TEST_F(SystemPermissionTest, CasesAreKeyedByTheirRawValues) {
    const auto all = SystemPermission::allCases();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id(), "accessibility");
    EXPECT_EQ(all[1].id(), "screenRecording");
    for (auto permission : all)
        EXPECT_EQ(SystemPermission::fromRawValue(permission.rawValue()), permission);
    // An unknown raw value gives an empty optional, not one of the two cases as a default.
    EXPECT_FALSE(SystemPermission::fromRawValue("camera").has_value());
    EXPECT_EQ(SystemPermission(SystemPermission::screenRecording).usage(),
              "Obrigatória para capturar a tela.");
}

TEST_F(SystemPermissionTest, GrantedStateIsAskedAgainOnEveryCall) {
    const SystemPermission accessibility = SystemPermission::accessibility;
    const SystemPermission screen = SystemPermission::screenRecording;
    EXPECT_FALSE(accessibility.isGranted());
    EXPECT_FALSE(screen.isGranted());

    sim.permissions->setAccessibilityTrusted(true);
    EXPECT_TRUE(accessibility.isGranted());
    EXPECT_FALSE(screen.isGranted());

    sim.permissions->setScreenCaptureAllowed(true);
    sim.permissions->setAccessibilityTrusted(false);
    EXPECT_FALSE(accessibility.isGranted());
    EXPECT_TRUE(screen.isGranted());
    // Each permission was asked three times: before any grant, after the first one and after the
    // swap. A remembered answer would leave its count below 3, and a call that asked about both
    // permissions would push it above.
    EXPECT_EQ(sim.permissions->trustChecks, 3);
    EXPECT_EQ(sim.permissions->screenCaptureChecks, 3);
}

TEST_F(SystemPermissionTest, AccessibilityRequestPromptsAndAlwaysOpensItsPane) {
    const SystemPermission accessibility = SystemPermission::accessibility;
    accessibility.request();
    EXPECT_EQ(sim.permissions->accessibilityPrompts, 1);
    EXPECT_EQ(sim.permissions->openedPanes, QStringList{kAccessibilityPane});

    sim.permissions->setAccessibilityTrusted(true);
    accessibility.request();
    EXPECT_EQ(sim.permissions->accessibilityPrompts, 2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(sim.permissions->openedPanes, (QStringList{kAccessibilityPane, kAccessibilityPane}));
}

TEST_F(SystemPermissionTest, ScreenRecordingRequestOpensItsPaneOnlyWhenRefused) {
    struct Case {
        const char* name;
        bool allowedBefore;
        bool userAccepts;
        QStringList panes;
    };
    // The request goes out once in each row, even when access is already there. What differs is
    // the answer: true before or granted by the request opens nothing, while a request that leaves
    // access refused opens the pane.
    const Case cases[] = {
        {"already allowed", true, false, {}},
        {"accepted at the prompt", false, true, {}},
        {"left unanswered", false, false, {kScreenCapturePane}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one `sim`, so the list and the counter start afresh here; otherwise the
        // second row would count 2 requests.
        sim.permissions->openedPanes.clear();
        sim.permissions->screenCaptureRequests = 0;
        sim.permissions->setScreenCaptureAllowed(c.allowedBefore);
        sim.permissions->grantOnRequest = c.userAccepts;

        SystemPermission(SystemPermission::screenRecording).request();

        EXPECT_EQ(sim.permissions->screenCaptureRequests, 1);
        EXPECT_EQ(sim.permissions->openedPanes, c.panes);
        EXPECT_EQ(sim.permissions->accessibilityPrompts, 0);
    }
}

TEST_F(SystemPermissionTest, PermissionChangesAreAnnouncedOnTheMainQueue) {
    int changes = 0;
    auto handle = sim.permissions->observeChanges([&] { ++changes; });

    sim.permissions->setScreenCaptureAllowed(true);
    EXPECT_EQ(changes, 0) << "announced only once the main queue runs";
    sim.scheduler->drain();
    EXPECT_EQ(changes, 1);

    sim.permissions->setScreenCaptureAllowed(true);
    sim.scheduler->drain();
    EXPECT_EQ(changes, 1) << "no change, no announcement";

    // This change is still waiting for the main queue when the handle is released, so the release
    // must also silence announcements already on their way.
    sim.permissions->setAccessibilityTrusted(true);
    handle.release();
    sim.scheduler->drain();
    EXPECT_EQ(changes, 1) << "a released observer hears nothing more";
}

} // namespace
} // namespace orbel
