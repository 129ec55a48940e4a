#include "SimTest.h"

#include "Platform/Services.h"

namespace orbel::test {

void SimTest::SetUp() {
    ASSERT_TRUE(m_home.isValid());
    sim = platform::sim::SimPlatform::install(m_home.path());
    Orbel::resetProcessState();
}

void SimTest::TearDown() {
    Orbel::resetProcessState();
    platform::Services::clear();
}

} // namespace orbel::test
