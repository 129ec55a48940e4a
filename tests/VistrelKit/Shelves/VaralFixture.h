/*
 * Gives store tests a simulated platform, settings, a store whose changes are recorded, and
 * captures to put in it. The store works on the settings it is given, so they are made before it
 * and released after it. Part of the store's disk work is queued, so tests drain the scheduler
 * before they look for its results.
 */
#pragma once

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <memory>
#include <vector>

namespace orbel::vistrel::test {

// A store over the simulated platform, its change events, and captures a second apart (their
// export names hold the creation time to the second).
class VaralFixture : public orbel::test::SimTest {
protected:
    using Change = VaralStore::Change;

    void SetUp() override {
        SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        store = makeStore();
    }

    void TearDown() override {
        store.reset();
        settings.reset();
        SimTest::TearDown();
    }

    std::unique_ptr<VaralStore> makeStore() {
        auto made = std::make_unique<VaralStore>(*settings);
        made->setOnChange([this](Change change) { changes.push_back(change); });
        return made;
    }

    // The store of the next launch, loaded.
    void relaunch() {
        // Lets the old store's queued writes reach the disk, where the new store will look for
        // them.
        sim.scheduler->drain();
        store = makeStore();
        // From here on, changes holds just what the load reports.
        changes.clear();
        store->load();
        sim.scheduler->drain();
    }

    std::shared_ptr<CaptureItem> capture(QRgb color = qRgb(30, 120, 200)) {
        sim.scheduler->advance(std::chrono::seconds(1));
        // 40 × 30 pixels at scale 2 make a capture of 20 × 15 points.
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(color);
        return std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal"));
    }

    std::shared_ptr<CaptureItem> added(QRgb color = qRgb(30, 120, 200)) {
        auto item = capture(color);
        store->add(item);
        return item;
    }

    QString folderOf(const CaptureItem& item) const { return store->folderOf(item); }
    QString exportPath(const CaptureItem& item) const {
        return item.exportURL() ? item.exportURL()->toLocalFile() : QString();
    }
    // Hidden files are listed too, so a leftover of any name shows up; the result is sorted by
    // name.
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static bool exists(const QString& path) { return QFileInfo::exists(path); }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> store;
    std::vector<Change> changes;
};

} // namespace orbel::vistrel::test
