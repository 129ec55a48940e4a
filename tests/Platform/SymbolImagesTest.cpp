/*
 * Checks the lookup from symbol names to SVG files in a folder, and what it logs when a name has
 * no mapping. Each test gets a fresh temporary folder holding one icon, and a simulated log shared
 * by the instances it creates.
 */
#include "Platform/Shared/BootstrapSymbolImages.h"
#include "Platform/Sim/SimLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbel::platform {
namespace {

class SymbolImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Left empty: the lookup needs the file to exist, not to hold a drawing.
        QFile gear(m_folder.filePath("gear.svg"));
        ASSERT_TRUE(gear.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_folder;
    std::shared_ptr<sim::SimLog> m_log = std::make_shared<sim::SimLog>();
};

TEST_F(SymbolImagesTest, MapsSymbolNamesToTheFilesInItsFolder) {
    BootstrapSymbolImages images(m_folder.path(), m_log);
    EXPECT_EQ(images.svgPath("gearshape"), m_folder.filePath("gear.svg"));
    // Mapped, but not installed.
    EXPECT_EQ(images.svgPath("gearshape.fill"), std::nullopt);
    // A known name whose file is absent gives no path, but is not logged as an unknown symbol.
    EXPECT_TRUE(m_log->lines.isEmpty());
}

TEST_F(SymbolImagesTest, AnUnknownNameIsLoggedOncePerInstance) {
    BootstrapSymbolImages images(m_folder.path(), m_log);
    EXPECT_EQ(images.svgPath("no.such.symbol"), std::nullopt);
    EXPECT_EQ(images.svgPath("no.such.symbol"), std::nullopt);
    EXPECT_EQ(images.svgPath("another.symbol"), std::nullopt);
    ASSERT_EQ(m_log->entries.size(), 2u);
    EXPECT_EQ(m_log->entries[0].level, LogLevel::error);
    EXPECT_EQ(m_log->lines, (QStringList{"Tavrin Orbel: símbolo sem ícone: no.such.symbol",
                                         "Tavrin Orbel: símbolo sem ícone: another.symbol"}));

    // The names already reported are remembered per instance, so a new one logs the same name
    // again, as the third line.
    BootstrapSymbolImages fresh(m_folder.path(), m_log);
    EXPECT_EQ(fresh.svgPath("no.such.symbol"), std::nullopt);
    EXPECT_EQ(m_log->lines.size(), 3);
}

} // namespace
} // namespace orbel::platform
