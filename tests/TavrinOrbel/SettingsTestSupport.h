/*
 * Builds the settings window over three fake tools on a simulated desktop, for the tests that
 * include it. A test usually calls presented(), which makes the controller if there is none, which
 * makes the registry if there is none, then selects a page and settles the events. The controller
 * is constructed from a reference to the registry, so the registry comes first and goes last. The
 * page accessors read through the controller and need one to exist.
 */
#pragma once

#include "OrbelCore/DockPresence.h"
#include "TavrinOrbel/GeneralPage.h"
#include "TavrinOrbel/OrbelSettingsView.h"
#include "TavrinOrbel/SettingsNavigation.h"
#include "TavrinOrbel/SettingsWindowController.h"
#include "TavrinOrbel/ToolPage.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "tests/OrbelCore/KitTestSupport.h"
#include "tests/support/FakeTool.h"
#include "tests/support/SimTest.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace orbel::test {

// Three tools: two that replace former applications and one that replaces none.
class SettingsTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        vistrel = tool("vistrel", "Capturas", {"br.com.tavrin.vistrel"});
        ambrix = tool("ambrix", "Área de Transferência", {"br.com.tavrin.ambrix"});
        newfile = tool("newfile", "Novo Arquivo", {});
    }
    // Pending deletions run while the controller and registry are still there, then the controller
    // goes before the registry it was built from.
    void TearDown() override {
        settle();
        controller.reset();
        registry.reset();
        SimTest::TearDown();
    }

    // The tagline is derived from the name, and the page header tests compare against that exact
    // sentence.
    static std::shared_ptr<FakeTool> tool(const QString& id, const QString& name,
                                          const QStringList& replaces) {
        auto fake = std::make_shared<FakeTool>(id, replaces);
        fake->m_info.name = name;
        fake->m_info.tagline = "O que " + name + " faz.";
        return fake;
    }

    ToolRegistry& makeRegistry() {
        registry = std::make_unique<ToolRegistry>(
            context().standardDefaults(), std::vector<std::shared_ptr<ToolModule>>{vistrel, ambrix, newfile});
        // Enabled tools start here, so a test that wants one off from the beginning must store its
        // "enabled." value before the first call.
        for (const auto& tool : registry->tools()) {
            if (registry->isEnabled(tool->info().id))
                tool->start();
        }
        return *registry;
    }
    SettingsWindowController& makeController() {
        if (!registry)
            makeRegistry();
        // The new controller is constructed before the old one is released, so tests that reopen
        // the window reset it first.
        controller = std::make_unique<SettingsWindowController>(context(), *registry);
        return *controller;
    }
    SettingsWindowController& presented(const std::optional<QString>& tool = std::nullopt) {
        if (!controller)
            makeController();
        controller->present(tool);
        settle();
        return *controller;
    }

    // Lets pages that were replaced go and lays out what is shown.
    static void settle() {
        // Outside a running event loop processEvents() leaves deferred deletions alone, so they
        // are sent explicitly. Handling one round can post more events, which the next round picks
        // up.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    ToolPage* toolPage() const { return controller->view()->toolPage(); }
    GeneralPage* generalPage() const { return controller->view()->generalPage(); }
    long timersEvery(double seconds) const {
        const auto intervals = sim.scheduler->repeatingIntervals();
        return std::count(intervals.begin(), intervals.end(), seconds);
    }
    // An installed former application, running under the given pids.
    void install(const QString& bundleId, const QString& name, std::initializer_list<qint64> pids = {}) {
        sim.workspace->catalogue.push_back({"/Applications/" + name + ".app", bundleId, name + ".app", {}});
        // With no pids the application is installed but not running.
        for (qint64 pid : pids)
            sim.workspace->running.push_back({bundleId, pid, name});
    }

    std::shared_ptr<FakeTool> vistrel;
    std::shared_ptr<FakeTool> ambrix;
    std::shared_ptr<FakeTool> newfile;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<SettingsWindowController> controller;
};

} // namespace orbel::test
