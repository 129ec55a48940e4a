#include "SimTest.h"

#include "OrbelCore/DockPresence.h"
#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/URLRouting.h"
#include "Platform/Services.h"

namespace orbel::test {

void SimTest::SetUp() {
    ASSERT_TRUE(m_home.isValid());
    sim = platform::sim::SimPlatform::install(m_home.path());
    Orbel::resetProcessState();
    DockPresence::resetProcessState();
    OrbelToast::resetProcessState();
    URLRouting::resetProcessState();
}

void SimTest::TearDown() {
    Orbel::resetProcessState();
    DockPresence::resetProcessState();
    OrbelToast::resetProcessState();
    URLRouting::resetProcessState();
    platform::Services::clear();
}

} // namespace orbel::test
