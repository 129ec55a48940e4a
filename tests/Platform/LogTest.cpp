/*
 * Follows log messages to two ends, the simulated log and the log that prints to a stream, and
 * checks how the program picks its level. The LogTest case goes through the service that its
 * fixture provides and reads sim.log back. The StderrLog cases hand the log a string stream of
 * their own, so they compare exact text. The last test changes the environment of the whole
 * process and has to put it back.
 */
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Linux/StderrLog.h"
#include "tests/support/SimTest.h"

#include "Platform/Services.h"

#include <sstream>

namespace orbel::platform {
namespace {

using LogTest = test::SimTest;

TEST_F(LogTest, LevelsAndCategoriesReachTheSimulatedLog) {
    Log& log = service<Log>();
    log.debug("vistrel", "captura iniciada");
    log.info(kProductCategory, "ajustes importados");
    log.error("browser", "navegador ausente");

    // An ASSERT, because the loop below indexes three entries and must not run on a shorter list.
    ASSERT_EQ(sim.log->entries.size(), 3u);
    const struct {
        LogLevel level;
        QString category;
        QString message;
    } expected[] = {
        {LogLevel::debug, "vistrel", "captura iniciada"},
        {LogLevel::info, "Tavrin Orbel", "ajustes importados"},
        {LogLevel::error, "browser", "navegador ausente"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sim.log->entries[i].level, expected[i].level) << i;
        EXPECT_EQ(sim.log->entries[i].category, expected[i].category) << i;
        EXPECT_EQ(sim.log->entries[i].message, expected[i].message) << i;
    }
    // The printed form joins category and message with ": " and leaves the level out.
    EXPECT_EQ(sim.log->lines, (QStringList{"vistrel: captura iniciada", "Tavrin Orbel: ajustes importados",
                                           "browser: navegador ausente"}));
}

TEST(StderrLogTest, WritesOneLinePerMessage) {
    const struct {
        LogLevel level;
        const char* category;
        const char* message;
        // The exact text, final newline included. A line break inside a message becomes one space,
        // "\r\n" as well as "\n", so one message stays one line; an empty message still prints its
        // category.
        const char* printed;
    } cases[] = {
        {LogLevel::info, "Tavrin Orbel", "sem barramento de sessão",
         "Tavrin Orbel: sem barramento de sessão\n"},
        {LogLevel::error, "Tavrin Orbel", "", "Tavrin Orbel: \n"},
        {LogLevel::debug, "vistrel", "duas\nlinhas\r\nem uma", "vistrel: duas linhas em uma\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        // With no level given the log lets debug through, which the third case relies on.
        linuxbackend::StderrLog log(out);
        log.write(c.level, QString::fromUtf8(c.category), QString::fromUtf8(c.message));
        EXPECT_EQ(out.str(), c.printed);
    }
}

TEST(StderrLogTest, DropsWhatIsBelowItsLevel) {
    std::ostringstream out;
    // The level is an inclusive bound: info itself is printed, debug is not.
    linuxbackend::StderrLog log(out, LogLevel::info);
    log.debug("Ambrix", "iniciado");
    log.info("Tavrin Orbel", "ajustes importados");
    log.error("browser", "navegador ausente");
    EXPECT_EQ(out.str(), "Tavrin Orbel: ajustes importados\nbrowser: navegador ausente\n");
}

// The program is quiet unless asked for the debug lines, by argument or environment.
TEST(StderrLogTest, TheProgramLogsDebugLinesOnlyWhenAskedTo) {
    // A null array means the variable was not set, an empty one that it was set to nothing. The
    // end of the test needs that difference to restore the right state.
    const QByteArray saved = qgetenv("TAVRIN_ORBEL_VERBOSE");
    const struct {
        QStringList arguments;
        // Null stands for an unset variable. Unset, "" and "0" all leave the level at info.
        const char* variable;
        LogLevel level;
    } cases[] = {
        {{}, nullptr, LogLevel::info},
        {{"https://example.org"}, nullptr, LogLevel::info},
        {{"--verbose"}, nullptr, LogLevel::debug},
        {{"https://example.org", "--verbose"}, nullptr, LogLevel::debug},
        {{}, "1", LogLevel::debug},
        {{}, "0", LogLevel::info},
        {{}, "", LogLevel::info},
    };
    for (const auto& c : cases) {
        if (c.variable)
            qputenv("TAVRIN_ORBEL_VERBOSE", c.variable);
        else
            qunsetenv("TAVRIN_ORBEL_VERBOSE");
        EXPECT_EQ(linuxbackend::programLogLevel(c.arguments), c.level)
            << c.arguments.join(' ').toStdString() << " / " << (c.variable ? c.variable : "unset");
    }
    if (saved.isNull())
        qunsetenv("TAVRIN_ORBEL_VERBOSE");
    else
        qputenv("TAVRIN_ORBEL_VERBOSE", saved);
}

} // namespace
} // namespace orbel::platform
