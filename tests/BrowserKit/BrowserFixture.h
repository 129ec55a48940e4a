#pragma once

#include "BrowserKit/BrowserModel.h"
#include "tests/support/SimTest.h"

namespace orbel::browser::test {

// A Sim platform with browsers installed on disk, and the router's stored domain at hand.
class BrowserFixture : public orbel::test::SimTest {
protected:
    static inline const QString kDomain = QStringLiteral("br.com.tavrin.orbel.browser");

    // Puts an application on disk and in the workspace's catalogue; returns its path.
    QString install(const QString& file, const QString& identity, const QString& name) {
        const QString path = home() + "/applications/" + file;
        sim.fileSystem->makeDirectories(home() + "/applications");
        EXPECT_TRUE(sim.fileSystem->writeAtomically(path, "[Desktop Entry]\n").ok);
        sim.workspace->catalogue.push_back({path, identity, name, {"https"}});
        return path;
    }
    void uninstall(const QString& path) { sim.fileSystem->remove(path); }

    QVariantMap stored() const { return sim.preferences->storedDomain(kDomain); }
    int writes() const { return sim.preferences->writeCount(kDomain); }
    std::optional<BrowserState> storedState() const {
        return decodeState(stored().value("state").toByteArray());
    }
    void preloadState(const QVariant& document) { sim.preferences->preload(kDomain, {{"state", document}}); }
};

} // namespace orbel::browser::test
