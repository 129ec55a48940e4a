/*
 * Starts the tool, asks it for its settings view and checks which page that view opens on: the one
 * named by an environment variable, or the general page with its welcome when the tool has never
 * been started before.
 */
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/SettingsPages/GeneralSettings.h"
#include "VistrelKit/SettingsPages/SettingsView.h"
#include "VistrelKit/SettingsPages/VaralSettings.h"
#include "tests/support/SimTest.h"

#include <memory>

namespace orbel::vistrel {
namespace {

class VistrelToolSettingsTest : public test::SimTest {};

TEST_F(VistrelToolSettingsTest, TheSettingsViewOpensTheTabTheEnvironmentNames) {
    // Set before the tool exists, so the value is in place whenever the tool or the view reads it.
    sim.appInfo->environmentValues[QStringLiteral("TAVRIN_VISTREL_TAB")] = QStringLiteral("varal");
    VistrelTool tool(context());
    tool.start();
    std::unique_ptr<QWidget> view(tool.makeSettingsView());
    auto* settingsView = qobject_cast<SettingsView*>(view.get());
    ASSERT_TRUE(settingsView);
    EXPECT_TRUE(qobject_cast<VaralSettings*>(settingsView->page()));
}

TEST_F(VistrelToolSettingsTest, TheFirstStartEverGreetsOnTheGeneralTab) {
    VistrelTool tool(context());
    tool.start();
    std::unique_ptr<QWidget> view(tool.makeSettingsView());
    auto* general = qobject_cast<GeneralSettings*>(qobject_cast<SettingsView*>(view.get())->page());
    ASSERT_TRUE(general);
    EXPECT_NE(general->welcome(), nullptr);
}

} // namespace
} // namespace orbel::vistrel
