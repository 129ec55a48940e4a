#pragma once

#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/SettingsPages/SettingsState.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QWidget>

#include <memory>

namespace orbel::vistrel::test {

// One of the desktop's screenshot hot keys as its store keeps it: [character, key code, modifiers].
inline QVariantMap hotKey(bool enabled, QVariantList parameters) {
    return {{"enabled", enabled}, {"value", QVariantMap{{"parameters", parameters}, {"type", "standard"}}}};
}

// The screenshot settings model, its varal store and the settings' run state over the simulated
// platform, and a window to show a page in.
class PagesFixture : public orbel::test::SimTest {
protected:
    static inline const QString kDomain = QStringLiteral("br.com.tavrin.orbel.vistrel");

    void SetUp() override {
        SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        varal = std::make_unique<VaralStore>(*settings);
        state = std::make_unique<SettingsState>();
    }

    // Starts the settings again over what their suite holds, with `values` written to it first.
    void restart(const QVariantMap& values) {
        window.reset();
        varal.reset();
        const auto suite = settings->defaults();
        for (auto it = values.begin(); it != values.end(); ++it)
            suite->set(it.key(), it.value());
        settings = std::make_unique<AppSettings>(context());
        varal = std::make_unique<VaralStore>(*settings);
    }

    QVariant stored(const QString& key) const { return sim.preferences->storedDomain(kDomain).value(key); }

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
