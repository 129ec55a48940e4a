#include "SimTest.h"

#include "Platform/Services.h"

namespace orbel::test {

void SimTest::SetUp() {
    ASSERT_TRUE(m_home.isValid());
    sim = platform::sim::SimPlatform::install(m_home.path());
    m_context = std::make_unique<AppContext>();
}

void SimTest::TearDown() {
    // The context's objects still hold platform registrations.
    m_context.reset();
    platform::Services::clear();
}

} // namespace orbel::test
