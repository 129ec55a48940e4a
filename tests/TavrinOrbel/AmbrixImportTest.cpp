/*
 * Checks the move of a former application's clipboard history and settings into the tool that
 * replaces it. The fixture writes a two-entry history and a foreign settings domain, LegacyApps
 * copies them, and a real AmbrixTool then loads the result. The one test runs in launch order:
 * import, start, drain, inspect, stop, then a second import that must change nothing. Both imports
 * share the standard settings, where a finished import is remembered.
 */
#include "OrbelCore/Orbel.h"
#include "TavrinOrbel/LegacyApps.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "clipboard-history/AmbrixTool.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipPayload.h"
#include "clipboard-history/HistoryStore.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orbel {
namespace {

// The former clipboard application left its history in its own data folder, in the layout the
// tool keeps: the index, one binary property list per entry and image thumbnails.
class AmbrixImportTest : public test::SimTest {
protected:
    static constexpr char kText[] = "7A1C8F0E-2B4D-4E6F-8A9B-0C1D2E3F4A5B";
    static constexpr char kImage[] = "0F9E8D7C-6B5A-4938-A7B6-C5D4E3F2A1B0";

    QString former() const { return sim.fileSystem->applicationSupportDirectory() + "/Ambrix"; }
    QString target() const { return Orbel::supportDirectory() + "/Ambrix"; }

    // Creates the parent folders first, because QFile::open does not make them. ASSERT_TRUE leaves
    // just this helper when it fails, so the calling test carries on to its own checks.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The ids tie the parts together: an index entry, its property list under Items and the
    // image's thumbnail share one id. byteSize follows the payloads, 3 for ola and 4 for the image
    // bytes.
    void writeFormerHistory() {
        write(former() + "/history.json",
              QByteArray("[{\"id\":\"") + kText +
                  "\",\"kind\":\"text\",\"createdAt\":787000000.5,\"lastUsedAt\":787000100,\"pinned\":true,"
                  "\"text\":\"ola\",\"hasRichText\":false,\"sourceBundleID\":\"com.apple.TextEdit\","
                  "\"sourceAppName\":\"TextEdit\",\"contentHash\":\"" +
                  QByteArray(64, 'a') + "\",\"byteSize\":3},{\"id\":\"" + kImage +
                  "\",\"kind\":\"image\",\"createdAt\":787000000,\"lastUsedAt\":787000050,\"pinned\":false,"
                  "\"imageWidth\":640,\"imageHeight\":480,\"hasRichText\":false,\"contentHash\":\"" +
                  QByteArray(64, 'b') + "\",\"byteSize\":4}]");
        ambrix::ClipPayload text;
        text.items = {{{"public.utf8-plain-text", "ola"}}};
        write(former() + "/Items/" + kText + ".plist", *text.encoded());
        ambrix::ClipPayload image;
        // The hex escape stops at P, which is no hex digit, so the literal holds four bytes: 0x89,
        // P, N and G.
        image.items = {{{"public.png", "\x89PNG"}}};
        write(former() + "/Items/" + kImage + ".plist", *image.encoded());
        write(former() + "/Items/" + kImage + "-thumb.png", "thumb");
        // One key that must come across and one window frame key that must be left behind.
        sim.preferences->setForeignDomain("br.com.tavrin.ambrix",
                                          {{"maxItems", 25}, {"NSWindow Frame Painel", "0 0 400 560"}});
    }

    std::vector<ToolInfo> infos() {
        std::vector<ToolInfo> result;
        for (const auto& tool : makeTools(context()))
            result.push_back(tool->info());
        return result;
    }
};

TEST_F(AmbrixImportTest, TheFormerHistoryAndSettingsAreImportedOnceAndLoad) {
    writeFormerHistory();
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());

    ambrix::AmbrixTool tool(context(), [](auto&, auto&, auto&) { return nullptr; });
    tool.start();
    // The history loads on the store's queue.
    sim.scheduler->drain();
    const auto& items = tool.store().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, "ola") << "pinned first";
    EXPECT_EQ(items[0].sourceAppName, "TextEdit");
    EXPECT_EQ(items[1].menuTitle(), QString::fromUtf8("Imagem 640 × 480"));
    EXPECT_EQ(tool.store().payload(items[1].id)->items[0].value("public.png"), "\x89PNG");
    EXPECT_TRUE(QFileInfo::exists(tool.store().thumbnailPath(items[1].id)));
    EXPECT_EQ(tool.settings().maxItems(), 25);
    EXPECT_FALSE(context().defaults("ambrix")->hasStoredValue("NSWindow Frame Painel"));
    // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else, so a zero result
    // leaves access to the owner alone.
    EXPECT_EQ(QFileInfo(target()).permissions() & 0x0077, 0) << "nobody else may read the imported history";
    tool.stop();

    // The former application copies on; the next launch takes nothing more.
    write(former() + "/Items/late.plist", "x");
    LegacyApps::importIfNeeded(*context().standardDefaults(), infos());
    EXPECT_FALSE(QFileInfo::exists(target() + "/Items/late.plist"));
}

} // namespace
} // namespace orbel
