#pragma once

#include "Platform/Linux/LinuxDragAndDrop.h"
#include "Platform/Linux/QtInputMonitors.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/support/RootScreenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

namespace orbel::vistrel::test {

// The real windows, pointer, input monitors and drags of the X server under test, over the
// simulated clock and files. Screenshots are read back with ImageMagick's `import`; a folder in
// ORBEL_KEEP_SCREENSHOTS keeps a copy of each for looking at.
class X11ShelvesFixture : public orbel::test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable("import").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs import (imagemagick) and xdotool";
        dragAndDrop = std::make_shared<platform::linuxbackend::LinuxDragAndDrop>(sim.log);
        inputMonitors = std::make_shared<platform::linuxbackend::QtInputMonitors>(sim.keyboardLayout);
        platform::Services::set<platform::DragAndDrop>(dragAndDrop);
        platform::Services::set<platform::InputMonitors>(inputMonitors);
        settings = std::make_unique<AppSettings>(context());
    }

    void TearDown() override {
        settings.reset();
        X11SimTest::TearDown();
    }

    void advance(double seconds) { sim.scheduler->advance(std::chrono::duration<double>(seconds)); }

    QImage screenshot(const QString& name) { return orbel::test::rootScreenshot(home(), name); }

    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

    std::shared_ptr<platform::linuxbackend::LinuxDragAndDrop> dragAndDrop;
    std::shared_ptr<platform::linuxbackend::QtInputMonitors> inputMonitors;
    std::unique_ptr<AppSettings> settings;
};

} // namespace orbel::vistrel::test
