#pragma once

#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/SettingsPages/SettingsState.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QWidget>

#include <memory>

namespace orbel::vistrel::test {

// The screenshot settings model, its varal store and the settings' run state over the simulated
// platform, and a window to show a page in.
class PagesFixture : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        varal = std::make_unique<VaralStore>(*settings);
        state = std::make_unique<SettingsState>();
    }

    void TearDown() override {
        window.reset();
        state.reset();
        varal.reset();
        settings.reset();
        SimTest::TearDown();
    }

    // Shows the page in a window of a settings page's width; the window owns it.
    template <typename Page> Page* show(Page* page) {
        window = std::make_unique<QWidget>();
        page->setParent(window.get());
        window->resize(640, 1200);
        page->resize(640, 1200);
        window->show();
        page->show();
        return page;
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> varal;
    std::unique_ptr<SettingsState> state;
    std::unique_ptr<QWidget> window;
};

} // namespace orbel::vistrel::test
