/*
 * Checks how AppSettings moves between memory and a simulated preferences domain. Values are read
 * with fallbacks and clamps when settings are built, while setters keep and write what they are
 * given, so an out-of-range value is corrected only by the next instance. Building a second
 * AppSettings, or a new AppContext, over the same stored domain plays the part of a restart. The
 * fixture looks at the domain directly, both its contents and its number of writes, so that a test
 * can tell a stored value from a registered default.
 */
#include "VistrelKit/Settings/AppSettings.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/DocumentJson.h"
#include "tests/support/SimTest.h"

#include <QJsonDocument>

#include <functional>
#include <limits>

namespace orbel::vistrel {
namespace {

const QString kDomain = QStringLiteral("br.com.tavrin.orbel.vistrel");

class AppSettingsTest : public test::SimTest {
protected:
    QVariantMap stored() const { return sim.preferences->storedDomain(kDomain); }
    int writes() const { return sim.preferences->writeCount(kDomain); }

    static QByteArray frameJson(const QJsonObject& o) {
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
};

TEST_F(AppSettingsTest, AnEmptySuiteGivesTheDefaultsWithoutWritingThem) {
    const AppSettings settings(context());
    EXPECT_EQ(settings.defaults()->name(), kDomain);
    EXPECT_EQ(settings.outputScale(), OutputScale::points);
    EXPECT_EQ(settings.maxLongEdge(), 0);
    EXPECT_EQ(settings.format(), ImageFormat::png);
    EXPECT_EQ(settings.jpegQuality(), 0.85);
    // The fields run enabled, backgroundIndex, padding, cornerRadius, shadow, the order that the
    // JSON in the next test spells out by key.
    EXPECT_EQ(settings.defaultFrame(), (FrameStyle{false, 0, 56, 10, true}));
    EXPECT_EQ(settings.editorColor(), RGBA::red);
    EXPECT_EQ(settings.editorSize(), StrokeSize::medium);
    EXPECT_TRUE(settings.varalPersist());
    EXPECT_EQ(settings.varalMaxItems(), 8);

    // Registered defaults answer reads of absent keys but are never stored.
    EXPECT_EQ(settings.defaults()->real("jpegQuality"), 0.85);
    EXPECT_EQ(settings.defaults()->string("outputScale"), "points");
    // Stroke sizes are stored as numbers: 0 is small, 1 medium and 2 large.
    EXPECT_EQ(settings.defaults()->integer("editorSize"), 1);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(writes(), 0);
}

TEST_F(AppSettingsTest, StoredValuesAreReadWithTheirFallbacksAndClamps) {
    // One missing key is enough to reject the whole frame: the case that uses this expects a
    // default FrameStyle, not the four given fields with a default shadow.
    const QByteArray frameWithoutShadow =
        frameJson({{"enabled", true}, {"backgroundIndex", 2}, {"padding", 80}, {"cornerRadius", 4}});
    const QByteArray goodFrame = frameJson(
        {{"enabled", true}, {"backgroundIndex", 2}, {"padding", 80}, {"cornerRadius", 4}, {"shadow", false}});

    struct Case {
        const char* name;
        QVariantMap values;
        std::function<void(const AppSettings&)> check;
    };
    // Numbers out of range go to the nearest bound: quality to 0.3 or 1.0, varal items to 1 or 30,
    // a negative long edge to 0. Unknown words, editor sizes outside 0 to 2 and JSON that can't be
    // decoded give the default instead. Text under jpegQuality is the odd one, ending at the lower
    // bound 0.3 and not at the default 0.85.
    const Case cases[] = {
        {"quality too low", {{"jpegQuality", 0.1}}, [](auto& s) { EXPECT_EQ(s.jpegQuality(), 0.3); }},
        {"quality too high", {{"jpegQuality", 1.7}}, [](auto& s) { EXPECT_EQ(s.jpegQuality(), 1.0); }},
        {"quality not a number", {{"jpegQuality", "alta"}}, [](auto& s) { EXPECT_EQ(s.jpegQuality(), 0.3); }},
        {"quality in range", {{"jpegQuality", 0.6}}, [](auto& s) { EXPECT_EQ(s.jpegQuality(), 0.6); }},
        {"negative long edge", {{"maxLongEdge", -5}}, [](auto& s) { EXPECT_EQ(s.maxLongEdge(), 0); }},
        {"long edge", {{"maxLongEdge", 1600}}, [](auto& s) { EXPECT_EQ(s.maxLongEdge(), 1600); }},
        {"retina",
         {{"outputScale", "retina"}},
         [](auto& s) { EXPECT_EQ(s.outputScale(), OutputScale::retina); }},
        {"retina capitalised",
         {{"outputScale", "Retina"}},
         [](auto& s) { EXPECT_EQ(s.outputScale(), OutputScale::points); }},
        {"jpeg", {{"format", "jpeg"}}, [](auto& s) { EXPECT_EQ(s.format(), ImageFormat::jpeg); }},
        {"jpg is no format", {{"format", "jpg"}}, [](auto& s) { EXPECT_EQ(s.format(), ImageFormat::png); }},
        {"size small", {{"editorSize", 0}}, [](auto& s) { EXPECT_EQ(s.editorSize(), StrokeSize::small); }},
        {"size large", {{"editorSize", 2}}, [](auto& s) { EXPECT_EQ(s.editorSize(), StrokeSize::large); }},
        {"size 7", {{"editorSize", 7}}, [](auto& s) { EXPECT_EQ(s.editorSize(), StrokeSize::medium); }},
        {"size -1", {{"editorSize", -1}}, [](auto& s) { EXPECT_EQ(s.editorSize(), StrokeSize::medium); }},
        {"frame",
         {{"defaultFrame", goodFrame}},
         [](auto& s) {
             EXPECT_EQ(s.defaultFrame(), (FrameStyle{true, 2, 80, 4, false}));
         }},
        {"frame without shadow",
         {{"defaultFrame", frameWithoutShadow}},
         [](auto& s) { EXPECT_EQ(s.defaultFrame(), FrameStyle()); }},
        {"frame stored as text",
         {{"defaultFrame", QString::fromUtf8(goodFrame)}},
         [](auto& s) { EXPECT_EQ(s.defaultFrame(), FrameStyle()); }},
        {"colour",
         {{"editorColor", QByteArray("{\"r\":0,\"g\":0.5,\"b\":1,\"a\":0.75}")}},
         [](auto& s) {
             EXPECT_EQ(s.editorColor(), (RGBA{0, 0.5, 1, 0.75}));
         }},
        {"colour without alpha",
         {{"editorColor", QByteArray("{\"r\":0,\"g\":0.5,\"b\":1}")}},
         [](auto& s) { EXPECT_EQ(s.editorColor(), RGBA::red); }},
        {"varal not kept", {{"varalPersist", false}}, [](auto& s) { EXPECT_FALSE(s.varalPersist()); }},
        {"varal of 12", {{"varalMaxItems", 12}}, [](auto& s) { EXPECT_EQ(s.varalMaxItems(), 12); }},
        {"varal of 0", {{"varalMaxItems", 0}}, [](auto& s) { EXPECT_EQ(s.varalMaxItems(), 1); }},
        {"varal of -4", {{"varalMaxItems", -4}}, [](auto& s) { EXPECT_EQ(s.varalMaxItems(), 1); }},
        {"varal of 31", {{"varalMaxItems", 31}}, [](auto& s) { EXPECT_EQ(s.varalMaxItems(), 30); }},
        {"colour not json",
         {{"editorColor", QByteArray("azul")}},
         [](auto& s) { EXPECT_EQ(s.editorColor(), RGBA::red); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The values must be in the domain before AppSettings is built, as they would be when the
        // program starts.
        sim.preferences->preload(kDomain, c.values);
        {
            // The inner scope ends the context and its settings before the services are cleared
            // below.
            AppContext relaunched;
            const AppSettings settings(relaunched);
            c.check(settings);
        }
        // Reading never repairs what is stored.
        EXPECT_EQ(stored(), c.values);
        // Each case gets a newly installed platform. Keys left from the case before would make
        // stored() differ from c.values. The fixture's sim is replaced too, so nothing taken from
        // the old one may be kept across cases.
        platform::Services::clear();
        sim = platform::sim::SimPlatform::install(home());
    }
}

TEST_F(AppSettingsTest, EveryAssignmentWritesAndOnlyChangesNotify) {
    AppSettings settings(context());
    int notified = 0;
    const auto count = [&] { ++notified; };
    // The braced list compiles only while all nine signals have the same type, so giving one of
    // them a parameter means connecting it separately.
    for (auto sig :
         {&AppSettings::outputScaleChanged, &AppSettings::maxLongEdgeChanged, &AppSettings::formatChanged,
          &AppSettings::jpegQualityChanged, &AppSettings::defaultFrameChanged,
          &AppSettings::editorColorChanged, &AppSettings::editorSizeChanged,
          &AppSettings::varalPersistChanged, &AppSettings::varalMaxItemsChanged})
        QObject::connect(&settings, sig, count);

    // These values, like those in assignAll, all differ from the defaults. One that matched its
    // default would raise no signal, and the first count would fall short of nine.
    const FrameStyle frame{true, 4, 90, 12, false};
    const RGBA color{0.2, 0.4, 0.6, 1};
    const auto assignAll = [&] {
        settings.setOutputScale(OutputScale::retina);
        settings.setMaxLongEdge(2048);
        settings.setFormat(ImageFormat::jpeg);
        settings.setJpegQuality(0.7);
        settings.setDefaultFrame(frame);
        settings.setEditorColor(color);
        settings.setEditorSize(StrokeSize::large);
        settings.setVaralPersist(false);
        settings.setVaralMaxItems(50);
    };
    assignAll();
    EXPECT_EQ(notified, 9);
    EXPECT_EQ(writes(), 9);

    assignAll(); // the same values again: written, but nobody is told
    EXPECT_EQ(notified, 9);
    // Nine more writes for the repeated round: a setter writes without comparing, and only the
    // signal depends on a change.
    EXPECT_EQ(writes(), 18);

    const QVariantMap s = stored();
    EXPECT_EQ(s.value("outputScale"), QVariant(QString("retina")));
    EXPECT_EQ(s.value("maxLongEdge"), QVariant(qint64(2048)));
    EXPECT_EQ(s.value("format"), QVariant(QString("jpeg")));
    EXPECT_EQ(s.value("jpegQuality"), QVariant(0.7));
    EXPECT_EQ(s.value("editorSize"), QVariant(qint64(2)));
    // The type matters as much as the content, since the same JSON stored as text is read as the
    // default frame. The assertion stops the test before toByteArray() could convert another type
    // and hide that.
    ASSERT_EQ(s.value("defaultFrame").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(json::decodeBytes<FrameStyle>(s.value("defaultFrame").toByteArray()), frame);
    EXPECT_FALSE(s.value("defaultFrame").toByteArray().contains('\n')); // compact
    ASSERT_EQ(s.value("editorColor").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(json::decodeBytes<RGBA>(s.value("editorColor").toByteArray()), color);

    // What was written is what the next start reads.
    const AppSettings relaunched(context());
    EXPECT_EQ(relaunched.outputScale(), OutputScale::retina);
    EXPECT_EQ(relaunched.maxLongEdge(), 2048);
    EXPECT_EQ(relaunched.format(), ImageFormat::jpeg);
    EXPECT_EQ(relaunched.jpegQuality(), 0.7);
    EXPECT_EQ(relaunched.defaultFrame(), frame);
    EXPECT_EQ(relaunched.editorColor(), color);
    EXPECT_EQ(relaunched.editorSize(), StrokeSize::large);
    EXPECT_FALSE(relaunched.varalPersist());
    EXPECT_EQ(relaunched.varalMaxItems(), 30); // 50 was kept in memory and written, and is clamped on reading
}

TEST_F(AppSettingsTest, AssignedValuesAreClampedOnlyAtTheNextStart) {
    AppSettings settings(context());
    settings.setJpegQuality(5);
    settings.setMaxLongEdge(-10);
    // Memory holds the raw value until the restart, so code that reads the setting in the same
    // session can meet a quality of 5 or a long edge of -10.
    EXPECT_EQ(settings.jpegQuality(), 5);
    EXPECT_EQ(settings.maxLongEdge(), -10);
    EXPECT_EQ(stored().value("jpegQuality"), QVariant(5.0));

    // A second instance over the same domain reads 5.0 as 1.0 and -10 as 0.
    const AppSettings relaunched(context());
    EXPECT_EQ(relaunched.jpegQuality(), 1.0);
    EXPECT_EQ(relaunched.maxLongEdge(), 0);
}

TEST_F(AppSettingsTest, AValueThatCannotBeEncodedLeavesTheStoredOneInPlace) {
    AppSettings settings(context());
    // Puts a good colour in the domain first, so there is something for the failed write to leave
    // alone.
    settings.setEditorColor(RGBA::blue);
    const QVariant before = stored().value("editorColor");

    // JSON has no way to write infinity or NaN, so encoding this colour fails.
    const RGBA broken{std::numeric_limits<double>::infinity(), 0, 0, 1};
    settings.setEditorColor(broken);
    // Memory takes the new colour although the write failed, so the two differ until the restart,
    // which brings blue back.
    EXPECT_EQ(settings.editorColor(), broken);
    EXPECT_EQ(stored().value("editorColor"), before);

    FrameStyle badFrame;
    // NaN is not equal to itself, so comparing the frame in memory with badFrame would prove
    // nothing; only the domain is checked.
    badFrame.padding = std::numeric_limits<double>::quiet_NaN();
    settings.setDefaultFrame(badFrame);
    // No frame was stored before, and the failed write must not leave an empty entry under the
    // key.
    EXPECT_FALSE(stored().contains("defaultFrame"));
    EXPECT_EQ(AppSettings(context()).editorColor(), RGBA::blue);
}

TEST_F(AppSettingsTest, ExportOptionsComeFromTheSettingsAndTheDocument) {
    AppSettings settings(context());
    // A long edge of 0 means no limit and becomes nullopt in the options.
    EXPECT_EQ(settings.exportOptions(),
              (ExportOptions{OutputScale::points, std::nullopt, ImageFormat::png, 0.85}));

    EditDocument document;
    document.outputScale = OutputScale::retina;
    EXPECT_EQ(settings.exportOptions(document).outputScale, OutputScale::retina);
    EXPECT_EQ(settings.exportOptions(EditDocument()).outputScale, OutputScale::points);

    settings.setOutputScale(OutputScale::retina);
    settings.setFormat(ImageFormat::jpeg);
    settings.setJpegQuality(0.5);
    // The smallest edge that still counts as a limit; setting 0 further down removes it again.
    settings.setMaxLongEdge(1);
    document.outputScale = OutputScale::points;
    // The scale comes from the document, points against the settings' retina, while edge, format
    // and quality come from the settings.
    EXPECT_EQ(settings.exportOptions(document),
              (ExportOptions{OutputScale::points, 1, ImageFormat::jpeg, 0.5}));
    EXPECT_EQ(settings.exportOptions().outputScale, OutputScale::retina);
    settings.setMaxLongEdge(0);
    EXPECT_FALSE(settings.exportOptions().maxLongEdge);
}

TEST_F(AppSettingsTest, ASuiteThatCannotBeOpenedFallsBackToTheStandardSuite) {
    // The refusal has to be in place before AppSettings is built, because that is when the suite
    // is chosen. Later writes then go to the standard domain, as the format below shows.
    sim.preferences->refuseSuite(kDomain);
    AppSettings settings(context());
    EXPECT_EQ(settings.defaults()->name(), "br.com.tavrin.orbel");
    settings.setFormat(ImageFormat::jpeg);
    EXPECT_EQ(sim.preferences->storedDomain("br.com.tavrin.orbel").value("format"),
              QVariant(QString("jpeg")));
}

TEST_F(AppSettingsTest, TheContextMakesItsInstanceOnceAndANewContextReadsTheSuiteAfresh) {
    AppSettings& first = context().model<AppSettings>();
    // Asking again gives the same object, so references taken from one context see each other's
    // changes.
    EXPECT_EQ(&context().model<AppSettings>(), &first);
    first.setEditorSize(StrokeSize::small);
    AppContext relaunched;
    // Two contexts share no object, only the domain: the small size reaches the second one because
    // the setter had already written it.
    EXPECT_NE(&relaunched.model<AppSettings>(), &first);
    EXPECT_EQ(relaunched.model<AppSettings>().editorSize(), StrokeSize::small);
}

} // namespace
} // namespace orbel::vistrel
