#pragma once

#include "OrbelCore/AppContext.h"
#include "Platform/Sim/SimPlatform.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orbel::test {

// A fresh simulated platform, temporary home and application context for every test. A tool's
// test hands context() to what it makes, as the program's launch does with its own.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_home.path(); }
    AppContext& context() { return *m_context; }

    QTemporaryDir m_home;
    platform::sim::SimPlatform sim;

private:
    std::unique_ptr<AppContext> m_context;
};

} // namespace orbel::test
