#pragma once

#include "AwakeKit/AwakeModel.h"
#include "Platform/Sim/SimPlatform.h"
#include "tests/support/SimTest.h"

#include <QLocale>

namespace orbel::awake::test {

// A model on the simulated platform, with a small catalogue of applications to run.
class AwakeTest : public orbel::test::SimTest {
protected:
    using Kind = platform::PowerAssertionKind;

    void SetUp() override {
        SimTest::SetUp();
        sim.workspace->catalogue = {
            {"/apps/org.kde.kdenlive.desktop", "org.kde.kdenlive", "Kdenlive", {}},
            {"/apps/code.desktop", "code", "Code.app Studio.app", {}},
            {"/apps/zoom.desktop", "zoom", "Zoom", {}},
        };
    }

    AwakeModel& model() { return context().model<AwakeModel>(); }
    platform::sim::SimPowerAssertions& assertions() { return *sim.powerAssertions; }
    void advance(double seconds) { sim.scheduler->advance(platform::Duration(seconds)); }
    void run(const QString& identity, qint64 pid) {
        sim.workspace->start({identity, pid, identity, "", true});
        sim.scheduler->drain();
    }
    // The only assertion held now, by kind and name; fails the test when there is not exactly one.
    platform::sim::SimPowerAssertions::Held onlyAssertion() {
        EXPECT_EQ(assertions().held.size(), 1u);
        return assertions().held.empty() ? platform::sim::SimPowerAssertions::Held{}
                                         : assertions().held.begin()->second;
    }
    static QString timeOfDay(const QDateTime& at) {
        return QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat);
    }
};

} // namespace orbel::awake::test
