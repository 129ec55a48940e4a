#include "VistrelKit/Settings/AppSettings.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/DocumentJson.h"
#include "tests/support/SimTest.h"

#include <QJsonDocument>

#include <functional>
#include <limits>
#include <set>

namespace orbel::vistrel {
namespace {

const QString kDomain = QStringLiteral("br.com.tavrin.orbel.vistrel");

class AppSettingsTest : public test::SimTest {
protected:
    QVariantMap stored() const { return sim.preferences->storedDomain(kDomain); }
    // What is stored apart from the mark every start leaves.
    QVariantMap storedSettings() const {
        QVariantMap values = stored();
        values.remove("recordShortcutAdded");
        return values;
    }
    int writes() const { return sim.preferences->writeCount(kDomain); }

    static QByteArray frameJson(const QJsonObject& o) {
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
};

TEST_F(AppSettingsTest, AnEmptySuiteGivesTheDefaultsWithoutWritingThem) {
    const AppSettings settings(context());
    const SettingsValues& v = settings.values();
    EXPECT_EQ(settings.defaults()->name(), kDomain);
    EXPECT_EQ(v.shortcuts, Shortcut::appDefaults());
    EXPECT_FALSE(v.tookOverSystemShortcuts);
    EXPECT_EQ(v.outputScale, OutputScale::points);
    EXPECT_EQ(v.maxLongEdge, 0);
    EXPECT_EQ(v.format, ImageFormat::png);
    EXPECT_EQ(v.jpegQuality, 0.85);
    EXPECT_TRUE(v.copyOnCapture);
    EXPECT_FALSE(v.saveOnCapture);
    EXPECT_EQ(v.saveFolderPath, home() + "/Pictures/Vistrel");
    EXPECT_EQ(v.afterSelection, AfterSelection::toolbar);
    EXPECT_TRUE(v.playSound);
    EXPECT_FALSE(v.includeCursor);
    EXPECT_TRUE(v.shelfEnabled);
    EXPECT_EQ(v.recordingFormat, RecordingFormat::mp4);
    EXPECT_FALSE(v.windowShadow);
    EXPECT_TRUE(v.copyOnEditorClose);
    EXPECT_TRUE(v.detectSensitive);
    EXPECT_FALSE(v.frameByDefault);
    EXPECT_EQ(v.defaultFrame, (FrameStyle{false, 0, 56, 10, true}));
    EXPECT_TRUE(v.varalEnabled);
    EXPECT_EQ(v.varalLifetime, 0);
    EXPECT_EQ(v.varalMaxItems, 8);
    EXPECT_EQ(v.varalScreen, VaralScreen::main);
    EXPECT_EQ(v.varalPeek, VaralPeek::small);
    EXPECT_FALSE(v.varalRemoveAfterDrag);
    EXPECT_TRUE(v.varalPersist);
    EXPECT_FALSE(v.varalHidden);
    EXPECT_EQ(v.editorColor, (RGBA{1, 59.0 / 255, 48.0 / 255, 1}));
    EXPECT_EQ(v.editorSize, StrokeSize::medium);
    EXPECT_FALSE(v.hasCompletedOnboarding);
    EXPECT_TRUE(settings.failedShortcuts().empty());

    // Only the record shortcut's mark is written; the built-in shortcuts are not.
    EXPECT_EQ(stored(), (QVariantMap{{"recordShortcutAdded", true}}));
}

TEST_F(AppSettingsTest, TwentyTwoDefaultsAreRegisteredAndNoneIsWritten) {
    const AppSettings settings(context());
    const QVariantMap registered{
        {"outputScale", "points"},
        {"maxLongEdge", qint64(0)},
        {"format", "png"},
        {"jpegQuality", 0.85},
        {"copyOnCapture", true},
        {"saveOnCapture", false},
        {"saveFolderPath", home() + "/Pictures/Vistrel"},
        {"playSound", true},
        {"includeCursor", false},
        {"windowShadow", false},
        {"copyOnEditorClose", true},
        {"detectSensitive", true},
        {"frameByDefault", false},
        {"varalEnabled", true},
        {"varalLifetime", qint64(0)},
        {"varalMaxItems", qint64(8)},
        {"varalScreen", "main"},
        {"varalPeek", "small"},
        {"varalRemoveAfterDrag", false},
        {"varalPersist", true},
        {"varalHidden", false},
        {"editorSize", qint64(1)},
    };
    ASSERT_EQ(registered.size(), 22);
    std::set<QString> keys;
    setting::forEach([&](const auto& each) { keys.insert(each.key); });
    EXPECT_EQ(keys.size(), 30u);
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        // A registered default answers a read of the absent key; other keys read nothing.
        EXPECT_EQ(settings.defaults()->object(key), registered.value(key));
    }
    EXPECT_TRUE(storedSettings().isEmpty());
}

TEST_F(AppSettingsTest, StoredValuesAreReadWithTheirFallbacksAndClamps) {
    const QByteArray frameWithoutShadow =
        frameJson({{"enabled", true}, {"backgroundIndex", 2}, {"padding", 80}, {"cornerRadius", 4}});
    const QByteArray goodFrame = frameJson(
        {{"enabled", true}, {"backgroundIndex", 2}, {"padding", 80}, {"cornerRadius", 4}, {"shadow", false}});

    struct Case {
        const char* name;
        QVariantMap values;
        std::function<void(const AppSettings&)> check;
    };
    const Case cases[] = {
        {"quality too low", {{"jpegQuality", 0.1}}, [](auto& s) { EXPECT_EQ(s.values().jpegQuality, 0.3); }},
        {"quality too high", {{"jpegQuality", 1.7}}, [](auto& s) { EXPECT_EQ(s.values().jpegQuality, 1.0); }},
        {"quality not a number",
         {{"jpegQuality", "alta"}},
         [](auto& s) { EXPECT_EQ(s.values().jpegQuality, 0.3); }},
        {"quality in range", {{"jpegQuality", 0.6}}, [](auto& s) { EXPECT_EQ(s.values().jpegQuality, 0.6); }},
        {"negative long edge", {{"maxLongEdge", -5}}, [](auto& s) { EXPECT_EQ(s.values().maxLongEdge, 0); }},
        {"long edge", {{"maxLongEdge", 1600}}, [](auto& s) { EXPECT_EQ(s.values().maxLongEdge, 1600); }},
        {"retina",
         {{"outputScale", "retina"}},
         [](auto& s) { EXPECT_EQ(s.values().outputScale, OutputScale::retina); }},
        {"retina capitalised",
         {{"outputScale", "Retina"}},
         [](auto& s) { EXPECT_EQ(s.values().outputScale, OutputScale::points); }},
        {"jpeg", {{"format", "jpeg"}}, [](auto& s) { EXPECT_EQ(s.values().format, ImageFormat::jpeg); }},
        {"jpg is no format",
         {{"format", "jpg"}},
         [](auto& s) { EXPECT_EQ(s.values().format, ImageFormat::png); }},
        {"size small",
         {{"editorSize", 0}},
         [](auto& s) { EXPECT_EQ(s.values().editorSize, StrokeSize::small); }},
        {"size large",
         {{"editorSize", 2}},
         [](auto& s) { EXPECT_EQ(s.values().editorSize, StrokeSize::large); }},
        {"size 7",
         {{"editorSize", 7}},
         [](auto& s) { EXPECT_EQ(s.values().editorSize, StrokeSize::medium); }},
        {"size -1",
         {{"editorSize", -1}},
         [](auto& s) { EXPECT_EQ(s.values().editorSize, StrokeSize::medium); }},
        {"frame",
         {{"defaultFrame", goodFrame}},
         [](auto& s) {
             EXPECT_EQ(s.values().defaultFrame, (FrameStyle{true, 2, 80, 4, false}));
         }},
        {"frame without shadow",
         {{"defaultFrame", frameWithoutShadow}},
         [](auto& s) { EXPECT_EQ(s.values().defaultFrame, FrameStyle()); }},
        {"frame stored as text",
         {{"defaultFrame", QString::fromUtf8(goodFrame)}},
         [](auto& s) { EXPECT_EQ(s.values().defaultFrame, FrameStyle()); }},
        {"colour",
         {{"editorColor", QByteArray("{\"r\":0,\"g\":0.5,\"b\":1,\"a\":0.75}")}},
         [](auto& s) {
             EXPECT_EQ(s.values().editorColor, (RGBA{0, 0.5, 1, 0.75}));
         }},
        {"colour without alpha",
         {{"editorColor", QByteArray("{\"r\":0,\"g\":0.5,\"b\":1}")}},
         [](auto& s) { EXPECT_EQ(s.values().editorColor, RGBA::red); }},
        {"colour not json",
         {{"editorColor", QByteArray("azul")}},
         [](auto& s) { EXPECT_EQ(s.values().editorColor, RGBA::red); }},
        {"items 0", {{"varalMaxItems", 0}}, [](auto& s) { EXPECT_EQ(s.values().varalMaxItems, 1); }},
        {"items -4", {{"varalMaxItems", -4}}, [](auto& s) { EXPECT_EQ(s.values().varalMaxItems, 1); }},
        {"items 31", {{"varalMaxItems", 31}}, [](auto& s) { EXPECT_EQ(s.values().varalMaxItems, 30); }},
        {"items 500", {{"varalMaxItems", 500}}, [](auto& s) { EXPECT_EQ(s.values().varalMaxItems, 30); }},
        {"items 12", {{"varalMaxItems", 12}}, [](auto& s) { EXPECT_EQ(s.values().varalMaxItems, 12); }},
        {"lifetime -1", {{"varalLifetime", -1}}, [](auto& s) { EXPECT_EQ(s.values().varalLifetime, 0); }},
        {"lifetime 90", {{"varalLifetime", 90}}, [](auto& s) { EXPECT_EQ(s.values().varalLifetime, 90); }},
        {"editor",
         {{"afterSelection", "editor"}},
         [](auto& s) { EXPECT_EQ(s.values().afterSelection, AfterSelection::editor); }},
        {"immediate",
         {{"afterSelection", "immediate"}},
         [](auto& s) { EXPECT_EQ(s.values().afterSelection, AfterSelection::immediate); }},
        {"Editor capitalised",
         {{"afterSelection", "Editor"}},
         [](auto& s) { EXPECT_EQ(s.values().afterSelection, AfterSelection::toolbar); }},
        {"gif",
         {{"recordingFormat", "gif"}},
         [](auto& s) { EXPECT_EQ(s.values().recordingFormat, RecordingFormat::gif); }},
        {"GIF",
         {{"recordingFormat", "GIF"}},
         [](auto& s) { EXPECT_EQ(s.values().recordingFormat, RecordingFormat::mp4); }},
        {"pointer",
         {{"varalScreen", "pointer"}},
         [](auto& s) { EXPECT_EQ(s.values().varalScreen, VaralScreen::pointer); }},
        {"screen 1",
         {{"varalScreen", 1}},
         [](auto& s) { EXPECT_EQ(s.values().varalScreen, VaralScreen::main); }},
        {"peek medium",
         {{"varalPeek", "medium"}},
         [](auto& s) { EXPECT_EQ(s.values().varalPeek, VaralPeek::medium); }},
        {"peek large",
         {{"varalPeek", "large"}},
         [](auto& s) { EXPECT_EQ(s.values().varalPeek, VaralPeek::large); }},
        {"peek huge",
         {{"varalPeek", "huge"}},
         [](auto& s) { EXPECT_EQ(s.values().varalPeek, VaralPeek::small); }},
        {"shelf off", {{"shelfEnabled", false}}, [](auto& s) { EXPECT_FALSE(s.values().shelfEnabled); }},
        {"shelf 0", {{"shelfEnabled", 0}}, [](auto& s) { EXPECT_FALSE(s.values().shelfEnabled); }},
        {"shelf 1.0", {{"shelfEnabled", 1.0}}, [](auto& s) { EXPECT_TRUE(s.values().shelfEnabled); }},
        {"shelf 2", {{"shelfEnabled", 2}}, [](auto& s) { EXPECT_TRUE(s.values().shelfEnabled); }},
        {"shelf as text", {{"shelfEnabled", "NO"}}, [](auto& s) { EXPECT_TRUE(s.values().shelfEnabled); }},
        {"folder",
         {{"saveFolderPath", "~/Capturas"}},
         [](auto& s) { EXPECT_EQ(s.values().saveFolderPath, "~/Capturas"); }},
        {"folder as data",
         {{"saveFolderPath", QByteArray("/tmp")}},
         [this](auto& s) { EXPECT_EQ(s.values().saveFolderPath, home() + "/Pictures/Vistrel"); }},
        {"bools as stored",
         {{"playSound", false},
          {"copyOnCapture", false},
          {"detectSensitive", false},
          {"varalPersist", false},
          {"copyOnEditorClose", false},
          {"varalEnabled", false},
          {"includeCursor", true},
          {"windowShadow", true},
          {"saveOnCapture", true},
          {"frameByDefault", true},
          {"varalRemoveAfterDrag", true},
          {"varalHidden", true},
          {"tookOverSystemShortcuts", true},
          {"hasCompletedOnboarding", true}},
         [](auto& s) {
             const auto& v = s.values();
             EXPECT_FALSE(v.playSound || v.copyOnCapture || v.detectSensitive || v.varalPersist ||
                          v.copyOnEditorClose || v.varalEnabled);
             EXPECT_TRUE(v.includeCursor && v.windowShadow && v.saveOnCapture && v.frameByDefault &&
                         v.varalRemoveAfterDrag && v.varalHidden && v.tookOverSystemShortcuts &&
                         v.hasCompletedOnboarding);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.preferences->preload(kDomain, c.values);
        {
            AppContext relaunched;
            const AppSettings settings(relaunched);
            c.check(settings);
        }
        // Reading never repairs what is stored.
        EXPECT_EQ(storedSettings(), c.values);
        platform::Services::clear();
        sim = platform::sim::SimPlatform::install(home());
    }
}

// One assignment of a setting: the value it is given, the form it is stored in and the hook it calls.
struct Assignment {
    QString key;
    std::function<void(AppSettings&)> assign;
    std::function<bool(const AppSettings&)> holds;
    QVariant storedForm;
};

template <typename T> Assignment assignment(const Setting<T>& setting, T value, QVariant storedForm) {
    return {setting.key, [&setting, value](AppSettings& s) { s.set(setting, value); },
            [&setting, value](const AppSettings& s) { return s.get(setting) == value; }, storedForm};
}

TEST_F(AppSettingsTest, EveryAssignmentWritesCallsItsHookAndOnlyChangesNotify) {
    using namespace setting;
    const FrameStyle frame{true, 4, 90, 12, false};
    const RGBA color{0.2, 0.4, 0.6, 1};
    const ShortcutMap map{{CaptureAction::toggleVaral, {Shortcut::Mouse{3}, 0}}};
    const Assignment cases[] = {
        assignment(shortcuts, map, *encodeShortcuts(map)),
        assignment(tookOverSystemShortcuts, true, true),
        assignment(outputScale, OutputScale::retina, "retina"),
        assignment(maxLongEdge, qint64(2048), qint64(2048)),
        assignment(format, ImageFormat::jpeg, "jpeg"),
        assignment(jpegQuality, 0.7, 0.7),
        assignment(copyOnCapture, false, false),
        assignment(saveOnCapture, true, true),
        assignment(saveFolderPath, QString("~/Capturas"), "~/Capturas"),
        assignment(afterSelection, AfterSelection::immediate, "immediate"),
        assignment(playSound, false, false),
        assignment(includeCursor, true, true),
        assignment(shelfEnabled, false, false),
        assignment(recordingFormat, RecordingFormat::gif, "gif"),
        assignment(windowShadow, true, true),
        assignment(copyOnEditorClose, false, false),
        assignment(detectSensitive, false, false),
        assignment(frameByDefault, true, true),
        assignment(defaultFrame, frame, *json::encodeCompact(frame)),
        assignment(varalEnabled, false, false),
        assignment(varalLifetime, qint64(30), qint64(30)),
        assignment(varalMaxItems, qint64(12), qint64(12)),
        assignment(varalScreen, VaralScreen::pointer, "pointer"),
        assignment(varalPeek, VaralPeek::large, "large"),
        assignment(varalRemoveAfterDrag, true, true),
        assignment(varalPersist, false, false),
        assignment(varalHidden, true, true),
        assignment(editorColor, color, *json::encodeCompact(color)),
        assignment(editorSize, StrokeSize::large, qint64(2)),
        assignment(hasCompletedOnboarding, true, true),
    };
    std::set<QString> covered;
    for (const auto& c : cases)
        covered.insert(c.key);
    std::set<QString> all;
    setting::forEach([&](const auto& each) { all.insert(each.key); });
    ASSERT_EQ(covered, all);

    // The settings of the varal strip and the file shelf tell the tool after every assignment.
    const std::set<QString> varalKeys{"shelfEnabled", "varalEnabled", "varalLifetime", "varalMaxItems",
                                      "varalScreen",  "varalPeek",    "varalHidden"};
    AppSettings settings(context());
    QStringList notified;
    QObject::connect(&settings, &AppSettings::changed, [&](const QString& key) { notified << key; });
    int shortcutHook = 0;
    int varalHook = 0;
    settings.setOnShortcutsChange([&] { ++shortcutHook; });
    settings.setOnVaralChange([&] { ++varalHook; });

    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const int shortcutCalls = c.key == "shortcuts" ? 1 : 0;
        const int varalCalls = varalKeys.contains(c.key) ? 1 : 0;
        for (int round = 0; round < 2; ++round) {
            notified.clear();
            shortcutHook = varalHook = 0;
            const int writesBefore = writes();
            c.assign(settings);
            EXPECT_TRUE(c.holds(settings));
            // Written each time; only the first assignment is a change.
            EXPECT_EQ(writes(), writesBefore + 1);
            EXPECT_EQ(stored().value(c.key), c.storedForm);
            EXPECT_EQ(notified, round == 0 ? QStringList{c.key} : QStringList());
            EXPECT_EQ(shortcutHook, shortcutCalls);
            EXPECT_EQ(varalHook, varalCalls);
        }
    }

    // What was written is what the next start reads.
    const AppSettings relaunched(context());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_TRUE(c.holds(relaunched));
    }
}

TEST_F(AppSettingsTest, AssignmentsBeforeTheHooksAreSetCallNothing) {
    AppSettings settings(context());
    settings.set(setting::varalHidden, true);
    settings.set(setting::shortcuts, {});
    EXPECT_TRUE(AppSettings(context()).values().varalHidden);
    EXPECT_TRUE(AppSettings(context()).values().shortcuts.empty());
}

TEST_F(AppSettingsTest, AssignedValuesAreClampedOnlyAtTheNextStart) {
    AppSettings settings(context());
    settings.set(setting::jpegQuality, 5);
    settings.set(setting::maxLongEdge, -10);
    settings.set(setting::varalMaxItems, 50);
    settings.set(setting::varalLifetime, -3);
    EXPECT_EQ(settings.values().jpegQuality, 5);
    EXPECT_EQ(settings.values().maxLongEdge, -10);
    EXPECT_EQ(settings.values().varalMaxItems, 50);
    EXPECT_EQ(stored().value("jpegQuality"), QVariant(5.0));
    EXPECT_EQ(stored().value("varalMaxItems"), QVariant(qint64(50)));

    const AppSettings relaunched(context());
    EXPECT_EQ(relaunched.values().jpegQuality, 1.0);
    EXPECT_EQ(relaunched.values().maxLongEdge, 0);
    EXPECT_EQ(relaunched.values().varalMaxItems, 30);
    EXPECT_EQ(relaunched.values().varalLifetime, 0);
}

TEST_F(AppSettingsTest, AValueThatCannotBeEncodedLeavesTheStoredOneInPlace) {
    AppSettings settings(context());
    int shortcutHook = 0;
    settings.setOnShortcutsChange([&] { ++shortcutHook; });
    settings.set(setting::editorColor, RGBA::blue);
    const QVariant before = stored().value("editorColor");

    const RGBA broken{std::numeric_limits<double>::infinity(), 0, 0, 1};
    settings.set(setting::editorColor, broken);
    EXPECT_EQ(settings.values().editorColor, broken);
    EXPECT_EQ(stored().value("editorColor"), before);

    FrameStyle badFrame;
    badFrame.padding = std::numeric_limits<double>::quiet_NaN();
    settings.set(setting::defaultFrame, badFrame);
    EXPECT_FALSE(stored().contains("defaultFrame"));
    EXPECT_EQ(AppSettings(context()).values().editorColor, RGBA::blue);

    // The hook still runs, so the tool registers what is in memory.
    const ShortcutMap unencodable{{CaptureAction::area, {Shortcut::Key{21}, std::uint64_t(1) << 60}}};
    settings.set(setting::shortcuts, unencodable);
    EXPECT_EQ(settings.values().shortcuts, unencodable);
    EXPECT_FALSE(stored().contains("shortcuts"));
    EXPECT_EQ(shortcutHook, 1);
}

TEST_F(AppSettingsTest, FailedShortcutsAreKeptInMemoryAndNotifiedOnlyWhenTheyChange) {
    AppSettings settings(context());
    int notified = 0;
    QObject::connect(&settings, &AppSettings::changed, [&](const QString& key) {
        EXPECT_EQ(key, "failedShortcuts");
        ++notified;
    });
    const int writesBefore = writes();
    settings.setFailedShortcuts({CaptureAction::area, CaptureAction::record});
    settings.setFailedShortcuts({CaptureAction::record, CaptureAction::area});
    EXPECT_EQ(notified, 1);
    settings.setFailedShortcuts({});
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_TRUE(AppSettings(context()).failedShortcuts().empty());
}

TEST_F(AppSettingsTest, ExportOptionsComeFromTheSettingsAndTheDocument) {
    AppSettings settings(context());
    EXPECT_EQ(settings.exportOptions(),
              (ExportOptions{OutputScale::points, std::nullopt, ImageFormat::png, 0.85}));

    EditDocument document;
    document.outputScale = OutputScale::retina;
    EXPECT_EQ(settings.exportOptions(document).outputScale, OutputScale::retina);
    EXPECT_EQ(settings.exportOptions(EditDocument()).outputScale, OutputScale::points);

    settings.set(setting::outputScale, OutputScale::retina);
    settings.set(setting::format, ImageFormat::jpeg);
    settings.set(setting::jpegQuality, 0.5);
    settings.set(setting::maxLongEdge, 1);
    document.outputScale = OutputScale::points;
    EXPECT_EQ(settings.exportOptions(document),
              (ExportOptions{OutputScale::points, 1, ImageFormat::jpeg, 0.5}));
    EXPECT_EQ(settings.exportOptions().outputScale, OutputScale::retina);
    settings.set(setting::maxLongEdge, 0);
    EXPECT_FALSE(settings.exportOptions().maxLongEdge);
}

TEST_F(AppSettingsTest, ASuiteThatCannotBeOpenedFallsBackToTheStandardSuite) {
    sim.preferences->refuseSuite(kDomain);
    AppSettings settings(context());
    EXPECT_EQ(settings.defaults()->name(), "br.com.tavrin.orbel");
    settings.set(setting::format, ImageFormat::jpeg);
    EXPECT_EQ(sim.preferences->storedDomain("br.com.tavrin.orbel").value("format"),
              QVariant(QString("jpeg")));
}

TEST_F(AppSettingsTest, TheContextMakesItsInstanceOnceAndANewContextReadsTheSuiteAfresh) {
    AppSettings& first = context().model<AppSettings>();
    EXPECT_EQ(&context().model<AppSettings>(), &first);
    first.set(setting::editorSize, StrokeSize::small);
    AppContext relaunched;
    EXPECT_NE(&relaunched.model<AppSettings>(), &first);
    EXPECT_EQ(relaunched.model<AppSettings>().values().editorSize, StrokeSize::small);
}

} // namespace
} // namespace orbel::vistrel
