#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/ServiceList.h"
#include "Platform/Sim/SimPlatform.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <typeindex>

namespace orbel::platform {
namespace {

// Points an environment variable elsewhere for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedVariable() {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Death tests run in a fresh process; Qt's threads make a forked copy unsafe.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(m_home.isValid());
    }
    void TearDown() override { Services::clear(); }

    // The service types the registry holds.
    static std::set<std::type_index> installed() {
        std::set<std::type_index> types;
        AllServices::forEach([&]<typename Service>() {
            if (Services::has<Service>())
                types.insert(typeid(Service));
        });
        return types;
    }

    QTemporaryDir m_home;
};

TEST_F(ServicesTest, AMissingServiceStopsTheProgramNamingIt) {
    sim::SimPlatform::install(m_home.path());
    Services::set<Screens>(nullptr);
    EXPECT_DEATH(service<Screens>(), "serviço da plataforma não instalado: orbel::platform::Screens");
    Services::clear();
    EXPECT_DEATH(service<Log>(), "não instalado: orbel::platform::Log");
}

// Looks every service up as it ends, as a service that logs or unregisters on its way out does,
// and notes whether it found itself still listed.
struct LooksUpWhenItEnds {
    bool* foundItself;
    ~LooksUpWhenItEnds() {
        AllServices::forEach([]<typename Service>() { Services::has<Service>(); });
        *foundItself = Services::has<LooksUpWhenItEnds>();
    }
};

TEST_F(ServicesTest, TheRegistryStaysWholeWhileServicesEndAndAtExit) {
    bool foundItself = true;
    const auto install = [&] {
        sim::SimPlatform::install(m_home.path());
        Services::set(std::make_shared<LooksUpWhenItEnds>(&foundItself));
    };
    install();
    Services::clear();
    EXPECT_FALSE(foundItself);

    // Whatever still runs as the process exits (a service left installed, other statics) may
    // look a service up.
    EXPECT_EXIT(
        {
            install();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ServicesTest, ABackendThatLeavesAServiceOutDoesNotInstall) {
    const auto sim = sim::SimPlatform::install(m_home.path());
    ServiceSet set = sim.services();
    std::get<std::shared_ptr<HotKeys>>(set) = nullptr;
    EXPECT_DEATH(installServices(set), "não forneceu o serviço orbel::platform::HotKeys");
}

// Run offscreen: the real backend must come up without an X server, and offer everything the
// simulated one does.
TEST_F(ServicesTest, TheLinuxBackendInstallsEveryServiceWithoutAnXServer) {
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    sim::SimPlatform::install(m_home.path());
    const auto simulated = installed();
    EXPECT_EQ(simulated.size(), std::tuple_size_v<ServiceSet>);

    // Nothing of the real user's may be touched.
    const ScopedVariable home("HOME", m_home.path());
    const ScopedVariable config("XDG_CONFIG_HOME", m_home.path() + "/.config");
    const ScopedVariable data("XDG_DATA_HOME", m_home.path() + "/.local/share");
    linuxbackend::installLinuxPlatform();
    EXPECT_EQ(installed(), simulated);
    Services::clear();
}

} // namespace
} // namespace orbel::platform
