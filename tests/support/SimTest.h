#pragma once

#include "OrbelCore/Orbel.h"
#include "Platform/Sim/SimPlatform.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbel::test {

// A fresh simulated platform and temporary home for every test.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_home.path(); }

    QTemporaryDir m_home;
    platform::sim::SimPlatform sim;
};

} // namespace orbel::test
